/*
 * Creates a uniquely named file in the temporary folder, writes the text in as many calls as it
 * takes, and unlinks the file if a write fails.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tools/unique_fd_posix.h"
#include "ui/saved_output.h"

namespace droplet {
namespace {

std::string TempFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

}  // namespace

std::optional<std::string> SaveOutputToTempFile(std::string_view text) {
  std::string path = TempFolder() + "/droplet-output-XXXXXX.txt";
  // The 4 is the length of ".txt": mkostemps fills in the six X's before it, inside path itself.
  const UniqueFd file(mkostemps(path.data(), 4, O_CLOEXEC));  // a new file, readable by its owner only
  if (!file) return std::nullopt;
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t count = ::write(file.Get(), text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      unlink(path.c_str());
      return std::nullopt;
    }
    written += static_cast<std::size_t>(count);
  }
  return path;
}

}  // namespace droplet
