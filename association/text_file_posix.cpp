/*
 * Reads and replaces whole settings files through POSIX calls, acting only on regular files. Both
 * directions first resolve a symbolic link, then record the file's device and inode and compare
 * them again at the open or just before the rename, so a file swapped in between is refused.
 * Replacement normally goes through a temporary file, and a file with several hard links is
 * overwritten instead.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "association/text_file.h"
#include "tools/unique_fd_posix.h"

namespace droplet {
namespace {

bool WriteAll(int fd, const std::string& content) {
  std::size_t written = 0;
  // write may accept fewer bytes than asked, so the loop resumes at the first unwritten one; an
  // interrupted call is simply repeated.
  while (written < content.size()) {
    const ssize_t n = write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file a path stands for: the target of a symbolic link, the path itself otherwise.
bool ResolveTarget(const std::string& path, std::string& target) {
  struct stat status {};
  // A path that lstat cannot find also counts as its own target, which lets a new file be created
  // there. A dangling link fails in realpath instead.
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
    target = path;
    return true;
  }
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return false;
  target = resolved;
  return true;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Opens `target` only while it is still the regular file `expected` (no link followed, no wait on
// a FIFO's other end).
int OpenSame(const std::string& target, int flags, const struct stat& expected) {
  UniqueFd file(open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  // fstat examines the descriptor itself, so the answer holds for the file that was really opened,
  // whatever the path names by now.
  if (file.Get() < 0 || fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) || !SameFile(opened, expected)) {
    return -1;
  }
  return file.Release();
}

// A temporary file beside `target` with the content, flushed, renamed onto it. Without `existing`
// the target must still be absent; with it, still that file.
WriteResult WriteBesideAndRename(const std::string& target, const std::string& content, const struct stat* existing) {
  // The temporary file shares the target's folder because rename cannot cross file systems.
  std::string temporary = target + ".XXXXXX";
  UniqueFd file(mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) return WriteResult::Failed;
  // mkostemp creates the file as 0600, so the mode is set explicitly. The mask drops the file type
  // bits: 0100644 becomes 0644.
  const mode_t mode = existing ? existing->st_mode & 07777 : 0644;
  const bool written = fchmod(file.Get(), mode) == 0 && WriteAll(file.Get(), content) && fsync(file.Get()) == 0;
  bool renamed = false;
  WriteResult result = WriteResult::Failed;
  // Close stands first so that it runs even after a failed write.
  if (file.Close() && written) {
    if (existing) {
      struct stat now {};
      if (lstat(target.c_str(), &now) == 0 && S_ISREG(now.st_mode) && SameFile(now, *existing)) {
        renamed = rename(temporary.c_str(), target.c_str()) == 0;
      } else {
        result = WriteResult::NotRegular;  // replaced meanwhile by something else
      }
    } else {
      // RENAME_NOREPLACE makes the rename fail if a file has appeared at the target since the
      // caller found none.
      renamed = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
    }
  }
  if (renamed) return WriteResult::Written;
  unlink(temporary.c_str());
  return result;
}

WriteResult RewriteInPlace(const std::string& target, const std::string& content, const struct stat& existing) {
  // Opened without O_TRUNC: the old content is cut only after OpenSame has confirmed the file's
  // identity.
  UniqueFd file(OpenSame(target, O_WRONLY, existing));
  if (file.Get() < 0) return WriteResult::NotRegular;
  const bool written = ftruncate(file.Get(), 0) == 0 && WriteAll(file.Get(), content) && fsync(file.Get()) == 0;
  return file.Close() && written ? WriteResult::Written : WriteResult::Failed;
}

}  // namespace

ReadResult ReadTextFile(const std::string& path, std::string& content) {
  content.clear();
  struct stat status {};
  // stat follows links, so `status` describes the final file, which OpenSame later compares with
  // what it opened.
  if (stat(path.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
  }
  if (!S_ISREG(status.st_mode)) return ReadResult::NotRegular;
  if (static_cast<unsigned long long>(status.st_size) > kMaxTextFileSize) return ReadResult::TooLarge;

  std::string target;
  if (!ResolveTarget(path, target)) return ReadResult::Failed;
  UniqueFd file(OpenSame(target, O_RDONLY, status));
  if (file.Get() < 0) return ReadResult::Failed;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(file.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadResult::Failed;
    if (n == 0) return ReadResult::Read;
    if (content.size() + static_cast<std::size_t>(n) > kMaxTextFileSize) return ReadResult::TooLarge;  // it grew
    content.append(chunk, static_cast<std::size_t>(n));
  }
}

bool MakeFolders(const std::string& path) {
  // Starting at index 1 skips a leading slash. "/a/b" yields "/a", then, with no slash left,
  // substr takes the whole path for the last round.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    // mkdir may report another error than EEXIST for a folder that is already there, such as on a
    // read-only file system, hence the second look. A plain file passes as EEXIST and is caught by
    // a later mkdir or the final check.
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST && !IsFolder(prefix)) return false;
    if (slash == std::string::npos) break;
  }
  return IsFolder(path);
}

WriteResult ReplaceTextFile(const std::string& path, const std::string& content) {
  std::string target;
  if (!ResolveTarget(path, target)) return WriteResult::Failed;

  struct stat existing {};
  if (lstat(target.c_str(), &existing) != 0) {
    return errno == ENOENT ? WriteBesideAndRename(target, content, nullptr) : WriteResult::Failed;
  }
  if (!S_ISREG(existing.st_mode)) return WriteResult::NotRegular;
  // Root may write any file; a file that nobody may write is still not ours to replace.
  if ((existing.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return WriteResult::ReadOnly;
  // A rename would give only this name the new content and leave the other names on the old inode.
  if (existing.st_nlink > 1) return RewriteInPlace(target, content, existing);
  return WriteBesideAndRename(target, content, &existing);
}

}  // namespace droplet
