#pragma once
// Stand-ins for the files whose names the ANSI code page cannot hold (see ui/path_aliases.h): the
// file's short (8.3) name when the volume has one in plain ASCII with the same extension, else a
// copy under an ASCII name with the real extension in a folder of this run's own. A copy stays while something holds it (the path box, an
// operation) and goes when nothing does any more, and when the program ends; copies that an
// earlier run left (a crash) are removed at start.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tools/unique_handle_win32.h"
#include "ui/path_aliases.h"

namespace droplet {

struct PathAliasOptions {
  // The folder that holds each run's folder of copies; empty: "Droplet" in the user's temporary
  // folder.
  std::wstring folder;
  // False never takes the short name, so that a copy is made (tests).
  bool shortNames = true;
};

class PathAliasesWin32 final : public PathAliases {
 public:
  explicit PathAliasesWin32(PathAliasOptions options = {});
  // Removes this run's copies that no tool has open any more, and their folder once empty.
  ~PathAliasesWin32() override;
  PathAliasesWin32(const PathAliasesWin32&) = delete;
  PathAliasesWin32& operator=(const PathAliasesWin32&) = delete;

  struct Alias {
    std::string path;                  // what the core is given for the file
    std::shared_ptr<const void> hold;  // keeps a copy in place while it lives
  };
  // The path itself when the code page holds it; else a stand-in. The window's thread only.
  Alias ForPath(const std::wstring& real);

  // `text` (in the code page) for the window, with every stand-in replaced by its real name.
  std::wstring ForWindow(const std::string& text) const;

  std::optional<std::string> Problem(const std::string& path) const override;
  std::shared_ptr<const void> Hold(const std::string& path) override;
  std::string Utf8ForWindow(const std::string& text) const override;

  // This run's folder of copies (tests).
  const std::wstring& RunFolder() const { return runFolder_; }

 private:
  class CopiedFile;
  struct Entry {
    std::wstring real;
    std::weak_ptr<CopiedFile> copy;
    std::optional<std::string> problem;
  };
  Alias Unusable(const std::wstring& real, const std::string& problemWithToken, const std::string& token);
  Alias Copy(const std::wstring& real, const std::wstring& extension, std::uint64_t size, std::int64_t modified);
  // The stand-in that names no file, for a file that cannot be used; one per file.
  std::string TokenFor(const std::wstring& real);

  PathAliasOptions options_;
  std::wstring runFolder_;
  std::string narrowRunFolder_;  // empty when the run folder cannot be named in the code page
  std::string runFolderProblem_;
  UniqueHandle runLock_;  // open while the run lasts: tells later runs that its copies are in use
  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;  // by stand-in
  int tokens_ = 0;
};

}  // namespace droplet
