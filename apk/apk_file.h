#pragma once
// Positioned reads from an APK file, counting the bytes they read.
#include <cstdint>
#include <fstream>
#include <string>

namespace droplet {

class ApkFile {
 public:
  explicit ApkFile(const std::string& path);  // a path in the program's code page
  bool IsOpen() const { return open_; }
  std::uint64_t Size() const { return size_; }
  // Reads exactly `count` bytes at `offset`; false when the file is shorter.
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
  std::uint64_t BytesRead() const { return bytesRead_; }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
  std::uint64_t bytesRead_ = 0;
  bool open_ = false;
};

}  // namespace droplet
