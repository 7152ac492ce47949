/*
 * Finds, reads and replaces a settings file with POSIX calls. Reading opens the file first and
 * then examines the open descriptor, so the checks and the reads concern the same file. Replacing
 * writes a temporary file, flushes it, and renames it over the target last.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tools/file_io.h"
#include "tools/unique_fd_posix.h"
#include "wireless/settings_file.h"

namespace droplet {
namespace {

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::optional<std::string> SettingsFilePath(const std::string& name) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  // Only absolute paths count; a relative or empty XDG_CONFIG_HOME falls through to HOME.
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config";
  } else {
    return std::nullopt;
  }
  return folder + "/droplet/" + name;
}

SettingsFileText ReadSettingsFile(const std::string& path, std::size_t maxSize) {
  // O_NOFOLLOW makes a link fail with ELOOP. O_NONBLOCK keeps the open from waiting on a pipe
  // without a writer, which the regular file check then turns away.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    if (errno == ENOENT) return {SettingsRead::Missing, ""};
    return {errno == ELOOP ? SettingsRead::NotRegular : SettingsRead::Failed, ""};
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return {SettingsRead::Failed, ""};
  if (!S_ISREG(status.st_mode)) return {SettingsRead::NotRegular, ""};
  if (static_cast<std::size_t>(status.st_size) > maxSize) return {SettingsRead::TooLarge, ""};
  SettingsFileText read{SettingsRead::Read, ""};
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return {SettingsRead::Failed, ""};
    if (count == 0) break;
    read.text.append(buffer, static_cast<std::size_t>(count));
    // Checked again because the file may have grown since fstat.
    if (read.text.size() > maxSize) return {SettingsRead::TooLarge, ""};
  }
  return read;
}

bool ReplaceSettingsFile(const std::string& path, const std::string& text) {
  const std::string folder = FolderOf(path);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // mkostemp replaces the X's in place, so `temporary` then holds the real name for the rename or
  // unlink.
  std::string temporary = path + ".XXXXXX";
  UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) return false;
  const bool written = WriteAllTo(file, text.data(), text.size()) && ::fsync(file.Get()) == 0;
  // Close comes first so that it runs even after a failed write; the rename is reached only when
  // both succeeded, so a failure leaves the old file as it was.
  if (!file.Close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace droplet
