/*
 * Turns statvfs block counts into the bytes an unprivileged user may still fill.
 */
#include "tools/free_space.h"

#include <sys/statvfs.h>

namespace droplet {

std::optional<std::uint64_t> FreeSpaceOf(const std::string& folder) {
  struct statvfs disk {};
  if (statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
  // Widened first, so the product is computed in 64 bits.
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

}  // namespace droplet
