/*
 * Keeps what inspections said of each APK path behind one mutex, and answers a lookup by path only
 * while a fresh probe of the file equals the facts stored with the entry. Those lookups and
 * Remember probe before they lock, so a slow disk holds up no other caller. Results are returned
 * as copies, so no caller holds a reference into the map once the lock is gone.
 */
#include "operations/known_packages.h"

namespace droplet {

std::string KnownPackages::Last() const {
  std::lock_guard lock(mutex_);
  return last_;
}

const KnownPackages::Entry* KnownPackages::Current(const std::string& apkPath,
                                                  const std::optional<FileFacts>& now) const {
  const auto found = byPath_.find(apkPath);
  // An entry stored without facts cannot match, because `now` is known to hold a value once the
  // comparison is reached.
  if (found == byPath_.end() || !now || !now->identified || found->second.facts != now) return nullptr;
  return &found->second;
}

std::optional<std::string> KnownPackages::ForFile(const std::string& apkPath) const {
  const std::optional<FileFacts> now = ProbePath(apkPath);  // outside the lock: it asks the file system
  std::lock_guard lock(mutex_);
  const Entry* entry = Current(apkPath, now);
  if (!entry) return std::nullopt;
  return entry->package;
}

std::optional<ApkBadging> KnownPackages::BadgingFor(const std::string& apkPath) const {
  const std::optional<FileFacts> now = ProbePath(apkPath);
  std::lock_guard lock(mutex_);
  const Entry* entry = Current(apkPath, now);
  if (!entry) return std::nullopt;
  return entry->badging;
}

std::string KnownPackages::LabelFor(const std::string& package) const {
  std::lock_guard lock(mutex_);
  // No file check here: a label stays usable after its APK has changed or gone. If several paths
  // have the package, the first non-empty label in path order wins.
  for (const auto& [path, entry] : byPath_) {
    if (entry.package == package && !entry.badging.label.empty()) return entry.badging.label;
  }
  return {};
}

void KnownPackages::Remember(const std::string& apkPath, const std::string& package, const ApkBadging& badging,
                             std::optional<FileFacts> inspected) {
  const std::optional<FileFacts> now = ProbePath(apkPath);
  // Without `inspected`, the comparison below succeeds and the present facts are stored.
  if (!inspected) inspected = now;
  // A file that changed while it was inspected is known by no name.
  Entry entry{inspected == now ? inspected : std::nullopt, package, badging};
  std::lock_guard lock(mutex_);
  last_ = package;
  byPath_[apkPath] = std::move(entry);
}

}  // namespace droplet
