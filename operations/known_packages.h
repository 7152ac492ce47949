#pragma once
// The package names that inspections found, shared by the workers (which write) and the requests
// (which read). A name is known for an APK only while the file is the same file, unchanged, as the
// one that was inspected.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "operations/file_probe.h"

namespace droplet {

class KnownPackages {
 public:
  // The name found by the last inspection that found one; empty before.
  std::string Last() const;
  // The name found for this APK, if the file is still the one that was inspected; nothing when
  // that cannot be told (a file whose identity could not be read).
  std::optional<std::string> ForFile(const std::string& apkPath) const;
  // `inspected`: the file as it was when its inspection began (a file replaced while the tool read
  // it is then not taken for the one inspected); without it, the file as it is now.
  void Remember(const std::string& apkPath, const std::string& package,
                std::optional<FileFacts> inspected = std::nullopt);

 private:
  struct Entry {
    std::optional<FileFacts> facts;
    std::string package;
  };
  mutable std::mutex mutex_;
  std::string last_;
  std::map<std::string, Entry> byPath_;
};

}  // namespace droplet
