/*
 * Refuses a range past the file's end before reading; checking the offset first keeps the
 * subtraction from wrapping below zero.
 */
#include "tools/zip/zip_file.h"

namespace droplet {

ZipFile::ZipFile(const std::string& path) : file_(path) {}

bool ZipFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  if (!file_.IsOpen() || offset > file_.Size() || count > file_.Size() - offset) return false;
  const std::size_t read = file_.ReadAt(offset, buffer, count);
  bytesRead_ += read;
  return read == count;
}

}  // namespace droplet
