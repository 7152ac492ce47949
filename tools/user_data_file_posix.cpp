#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "tools/file_io.h"
#include "tools/unique_fd_posix.h"
#include "tools/user_data_file.h"

namespace droplet {
namespace {

// Makes each missing folder of the absolute `folder`, readable by this user only.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<std::string> UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/droplet";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/droplet";
  return std::nullopt;
}

std::string UserDataPath(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

AppendOutcome AppendLines(const std::string& path, const std::string& rotated, std::string_view header,
                          std::string_view lines, std::uint64_t bound) {
  if (!MakeFolders(path.substr(0, path.rfind('/')))) return AppendOutcome::Failed;
  for (bool moved = false;; moved = true) {
    // O_NONBLOCK: a FIFO put in its place does not hold the operation up.
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file) {
      const bool other = errno == ELOOP || errno == EISDIR || errno == ENXIO;
      return other ? AppendOutcome::NotRegular : AppendOutcome::Failed;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) return AppendOutcome::Failed;
    if (!S_ISREG(status.st_mode)) return AppendOutcome::NotRegular;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size > 0 && size + lines.size() > bound && !moved) {
      if (::rename(path.c_str(), rotated.c_str()) != 0) return AppendOutcome::Failed;
      continue;
    }
    const std::string text = (size == 0 ? std::string(header) : std::string()) + std::string(lines);
    const bool written = WriteAllTo(file, text.data(), text.size());
    return file.Close() && written ? AppendOutcome::Appended : AppendOutcome::Failed;
  }
}

LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace droplet
