#pragma once
// Reading and writing files through the system's own calls, each file held by the platform's one
// owner of a handle (no C++ streams: those bring the library's locales into the program).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#if defined(_WIN32)
#include "tools/unique_handle_win32.h"
#else
#include "tools/unique_fd_posix.h"
#endif

namespace droplet {

#if defined(_WIN32)
using FileOwner = UniqueHandle;
#else
using FileOwner = UniqueFd;
#endif

// A file opened for reading at any offset; `path` is in the program's code page.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  bool IsOpen() const { return static_cast<bool>(file_); }
  std::uint64_t Size() const { return size_; }
  // Reads up to `count` bytes at `offset` and returns how many it read: fewer only at the file's
  // end or on a read error.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);

 private:
  FileOwner file_;
  std::uint64_t size_ = 0;
};

// A file created (or emptied) for writing from its start; `path` is in the program's code page.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  bool IsOpen() const { return static_cast<bool>(file_); }
  // Writes all of `bytes`; false when the system took fewer (the disk is full, ...).
  bool Write(const void* bytes, std::size_t count);
  // Closes the file; false when the close failed (its data may not have landed).
  bool Close();

 private:
  FileOwner file_;
};

// Writes all of `bytes` to an open file (or pipe) at its current place; false when the system took
// fewer (the disk is full, the reader has gone, ...).
bool WriteAllTo(const FileOwner& file, const void* bytes, std::size_t count);

// The whole of a file of at most `maxSize` bytes; nothing when it cannot be read or is larger.
std::optional<std::string> ReadWholeFile(const std::string& path, std::uint64_t maxSize);

}  // namespace droplet
