#include "tools/free_space.h"

#include <windows.h>

namespace droplet {

std::optional<std::uint64_t> FreeSpaceOf(const std::string& folder) {
  ULARGE_INTEGER available{};  // for this user: quotas count
  if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

}  // namespace droplet
