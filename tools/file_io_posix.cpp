#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tools/file_io.h"

namespace droplet {

InputFile::InputFile(const std::string& path) {
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat facts;
  if (!file || ::fstat(file.Get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return;
  size_ = static_cast<std::uint64_t>(facts.st_size);
  file_ = std::move(file);
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (file_ && done < count) {
    const ssize_t got = ::pread(file_.Get(), static_cast<char*>(buffer) + done, count - done,
                                static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

OutputFile::OutputFile(const std::string& path)
    : file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {}

bool WriteAllTo(const FileOwner& file, const void* bytes, std::size_t count) {
  std::size_t done = 0;
  while (file && done < count) {
    const ssize_t put = ::write(file.Get(), static_cast<const char*>(bytes) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return done == count;
}

bool OutputFile::Write(const void* bytes, std::size_t count) { return WriteAllTo(file_, bytes, count); }

bool OutputFile::Close() { return file_ && file_.Close(); }

}  // namespace droplet
