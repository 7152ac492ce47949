#pragma once
// What the file system says about a path, without opening it for reading.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace droplet {

struct FileFacts {
  bool isDirectory = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // last write time, in the platform's own units
  // Which file this is: another file put under the same name, with the same size and write time,
  // still differs here (device and inode on POSIX, volume serial and file index on Windows), and
  // the same file rewritten in place differs in its change time (ctime on POSIX, the change time
  // of its metadata on Windows), which no program can set back.
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
  std::int64_t changed = 0;
  bool identified = false;  // whether the three above could be read
  bool isRegularFile = false;  // not a folder, device, pipe or socket
  bool operator==(const FileFacts&) const = default;
};

// Nothing when there is no file or folder at the path.
std::optional<FileFacts> ProbePath(const std::string& path);

// The path made absolute against the current folder (a relative name such as "-x.apk" then never
// reaches a tool as an option). The file need not exist.
std::string AbsolutePath(const std::string& path);

// Paths of this many bytes or more are refused, as the system's file functions refuse them.
std::size_t MaxPathBytes();

}  // namespace droplet
