/*
 * Opens a file, takes its size once by seeking to the end, and then serves bounds-checked reads at
 * given offsets, adding the bytes each one got to a running count.
 */
#include "tools/zip/zip_file.h"

namespace droplet {

ZipFile::ZipFile(const std::string& path) : in_(path, std::ios::binary) {
  if (!in_) return;
  in_.seekg(0, std::ios::end);
  const std::streamoff end = in_.tellg();
  if (end < 0) return;
  size_ = static_cast<std::uint64_t>(end);
  open_ = true;
}

bool ZipFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  // Subtracting after the first test avoids the wrap that offset + count could have.
  if (!open_ || offset > size_ || count > size_ - offset) return false;
  // A failed state left by an earlier read would make the seek fail too.
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(offset));
  in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  bytesRead_ += static_cast<std::uint64_t>(in_.gcount());
  return static_cast<std::size_t>(in_.gcount()) == count;
}

}  // namespace droplet
