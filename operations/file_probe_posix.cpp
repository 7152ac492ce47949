/*
 * Answers questions about paths with stat and getcwd; stat follows symbolic links, so the facts
 * are the target's.
 */
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "operations/file_probe.h"

namespace droplet {
namespace {

std::int64_t Nanoseconds(const timespec& time) {
  // Widened before multiplying, so that a 32-bit time_t cannot overflow.
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::optional<FileFacts> ProbePath(const std::string& path) {
  struct stat facts {};
  if (path.empty() || ::stat(path.c_str(), &facts) != 0) return std::nullopt;
  // The values follow FileFacts' field order; `identified` is true because the same stat call
  // gives the identity.
  FileFacts result{S_ISDIR(facts.st_mode), static_cast<std::uint64_t>(facts.st_size), Nanoseconds(facts.st_mtim),
                   static_cast<std::uint64_t>(facts.st_dev), static_cast<std::uint64_t>(facts.st_ino),
                   Nanoseconds(facts.st_ctim), true};
  result.isRegularFile = S_ISREG(facts.st_mode);
  return result;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::string folder(PATH_MAX, '\0');
  // On failure the path stays relative.
  if (!::getcwd(folder.data(), folder.size())) return path;
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return folder + (folder.back() == '/' ? "" : "/") + path;
}

std::size_t MaxPathBytes() {
  return PATH_MAX;
}

}  // namespace droplet
