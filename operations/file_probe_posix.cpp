#include <limits.h>
#include <sys/stat.h>

#include "operations/file_probe.h"

namespace droplet {

std::optional<FileFacts> ProbePath(const std::string& path) {
  struct stat facts {};
  if (path.empty() || ::stat(path.c_str(), &facts) != 0) return std::nullopt;
  return FileFacts{S_ISDIR(facts.st_mode), static_cast<std::uint64_t>(facts.st_size),
                   static_cast<std::int64_t>(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec};
}

std::size_t MaxPathBytes() {
  return PATH_MAX;
}

}  // namespace droplet
