#pragma once
// The free space of the disk a folder is on, as this user may use it.
#include <cstdint>
#include <optional>
#include <string>

namespace droplet {

// The bytes free for this user on the disk of `folder` (a path in the program's code page);
// nullopt when it cannot be told (no such folder).
std::optional<std::uint64_t> FreeSpaceOf(const std::string& folder);

}  // namespace droplet
