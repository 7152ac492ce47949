#pragma once
// The package names (and what else the inspection said) that inspections found, shared by the
// workers (which write) and the requests (which read). What was found is known for an APK only
// while the file is the same file, unchanged, as the one that was inspected.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "operations/file_probe.h"
#include "tools/apk_badging.h"

namespace droplet {

class KnownPackages {
 public:
  // The name found by the last inspection that found one; empty before.
  std::string Last() const;
  // The name found for this APK, if the file is still the one that was inspected; nothing when
  // that cannot be told (a file whose identity could not be read).
  std::optional<std::string> ForFile(const std::string& apkPath) const;
  // What the inspection of this APK said, under the same condition.
  std::optional<ApkBadging> BadgingFor(const std::string& apkPath) const;
  // A label that an inspection found for this package; empty when none did.
  std::string LabelFor(const std::string& package) const;
  // `inspected`: the file as it was when its inspection began (a file replaced while the tool read
  // it is then not taken for the one inspected); without it, the file as it is now.
  void Remember(const std::string& apkPath, const std::string& package, const ApkBadging& badging = {},
                std::optional<FileFacts> inspected = std::nullopt);

 private:
  struct Entry {
    std::optional<FileFacts> facts;
    std::string package;
    ApkBadging badging;
  };
  // The entry of an APK whose file facts are still `now`; with the mutex held.
  const Entry* Current(const std::string& apkPath, const std::optional<FileFacts>& now) const;
  mutable std::mutex mutex_;
  std::string last_;
  std::map<std::string, Entry> byPath_;
};

}  // namespace droplet
