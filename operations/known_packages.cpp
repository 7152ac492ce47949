#include "operations/known_packages.h"

namespace droplet {

std::string KnownPackages::Last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

std::optional<std::string> KnownPackages::ForFile(const std::string& apkPath) const {
  const std::optional<FileFacts> now = ProbePath(apkPath);
  std::lock_guard lock(mutex_);
  const auto found = byPath_.find(apkPath);
  if (found == byPath_.end() || !now || found->second.facts != now) return std::nullopt;
  return found->second.package;
}

void KnownPackages::Remember(const std::string& apkPath, const std::string& package) {
  Entry entry{ProbePath(apkPath), package};
  std::lock_guard lock(mutex_);
  last_ = package;
  byPath_[apkPath] = std::move(entry);
}

}  // namespace droplet
