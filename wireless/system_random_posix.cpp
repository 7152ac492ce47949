/*
 * Calls getrandom until the span is full, since one call may return fewer bytes or be interrupted
 * by a signal, which is simply retried.
 */
#include <sys/random.h>

#include <cerrno>

#include "wireless/system_random.h"

namespace droplet {

bool FillWithSystemRandom(std::span<unsigned char> bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace droplet
