#pragma once
// Files that are APKs or bundles by their content under a name that does not say so (a chat
// program's "Weather.apk.1", a browser's "Weather.apk(1)", no extension at all, a bundle named
// "Weather.apk", an APK named "Weather.apks"): adb installs only a file whose name ends in ".apk",
// and the core tells a bundle from an APK by its extension. Each such file
// reaches the core as a stand-in named after it with the extension of its kind, a hard link (else a
// copy) in a private folder of its own, which goes when the last operation that holds it lets it go.
// The window shows the real name wherever a text names the stand-in.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "operations/file_probe.h"
#include "tools/bundle/bundle_kind.h"
#include "tools/code_page.h"

namespace droplet {

class ContentStandIns {
 public:
  explicit ContentStandIns(CodePage codePage) : codePage_(codePage) {}

  struct StandIn {
    std::string path;                  // what the core is given
    std::shared_ptr<const void> hold;  // keeps the stand-in (and `source`) while it lives
  };
  // The stand-in for `file` (an absolute path to a regular file whose content is of `kind`); the one
  // made before while it is held and the file unchanged. `source` (the window's own stand-in of the
  // file, if any) is kept as long as it. Throws std::runtime_error with the sentence for the user
  // when none can be made.
  StandIn For(const std::string& file, BundleKind kind, std::shared_ptr<const void> source);

  // `text` with each stand-in's path, and then its file name, replaced by the real ones.
  std::string ForWindow(std::string text) const;
  // One line for each file that has a stand-in now, naming the kind its content showed.
  std::string Notes() const;

 private:
  struct Made;
  struct Entry {
    std::string real;
    std::string path;
    BundleKind kind = BundleKind::Unknown;
    std::optional<FileFacts> facts;  // of the real file when the stand-in was made
    std::weak_ptr<const Made> made;
  };
  CodePage codePage_;
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;  // those still held, and those let go since the last For
};

}  // namespace droplet
