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
  if (found == byPath_.end() || !now || !now->identified || found->second.facts != now) return std::nullopt;
  return found->second.package;
}

void KnownPackages::Remember(const std::string& apkPath, const std::string& package,
                             std::optional<FileFacts> inspected) {
  const std::optional<FileFacts> now = ProbePath(apkPath);
  if (!inspected) inspected = now;
  // A file that changed while it was inspected is known by no name.
  Entry entry{inspected == now ? inspected : std::nullopt, package};
  std::lock_guard lock(mutex_);
  last_ = package;
  byPath_[apkPath] = std::move(entry);
}

}  // namespace droplet
