#pragma once
// Positioned reads from one file, for the zip and APK readers, counting the bytes they read.
#include <cstdint>
#include <string>

#include "tools/file_io.h"

namespace droplet {

class ZipFile {
 public:
  explicit ZipFile(const std::string& path);  // a path in the program's code page
  bool IsOpen() const { return file_.IsOpen(); }
  std::uint64_t Size() const { return file_.Size(); }
  // Reads exactly `count` bytes at `offset`; false when the file is shorter.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  InputFile file_;
  std::uint64_t bytesRead_ = 0;
};

// Little-endian fields of zip records.
inline std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t Le64(const unsigned char* p) {
  return static_cast<std::uint64_t>(Le32(p)) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
}

}  // namespace droplet
