#pragma once
// What the file system says about a path, without opening it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace droplet {

struct FileFacts {
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // last write time, in the platform's own units
  bool operator==(const FileFacts&) const = default;
};

// Nothing when there is no file or folder at the path.
std::optional<FileFacts> ProbePath(const std::string& path);

// Paths of this many bytes or more are refused, as the system's file functions refuse them.
std::size_t MaxPathBytes();

}  // namespace droplet
