#include "tools/file_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace droplet {
namespace {

bool WriteAll(int out, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::write(out, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool CopyContent(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t read = ::read(in, buffer, sizeof buffer);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return false;
    if (read == 0) return true;
    if (!WriteAll(out, buffer, read)) return false;
  }
}

}  // namespace

FileLinkResult LinkOrCopyFile(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return FileLinkResult::Linked;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return FileLinkResult::Failed;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool copied = out >= 0 && CopyContent(in, out);
  ::close(in);
  if (out >= 0 && ::close(out) != 0) copied = false;
  if (copied) return FileLinkResult::Copied;
  if (out >= 0) ::unlink(to.c_str());
  return FileLinkResult::Failed;
}

}  // namespace droplet
