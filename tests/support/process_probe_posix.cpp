/*
 * Probes processes with signals and tests descriptor inheritance with a plain pipe, whose read end
 * reports the end of data only once every copy of the write end is closed.
 */
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/process_probe.h"
#include "tools/unique_fd_posix.h"

namespace droplet::test {

bool ProcessExists(unsigned long pid) {
  // Signal 0 delivers nothing and only checks the target; EPERM means that it exists but may not
  // be signalled.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void EndProcess(unsigned long pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); }

struct InheritablePipe::Ends {
  UniqueFd read;
  UniqueFd write;
};

InheritablePipe::InheritablePipe() : ends_(std::make_unique<Ends>()) {
  int fds[2];
  if (::pipe(fds) == 0) {
    ends_->read.Reset(fds[0]);
    ends_->write.Reset(fds[1]);
  }
}

InheritablePipe::~InheritablePipe() = default;

bool InheritablePipe::EndsWithin(std::chrono::milliseconds bound) {
  // This process's own copy would also hold the pipe open, so it goes first.
  ends_->write.Reset();
  pollfd watch{ends_->read.Get(), POLLIN, 0};
  int ready;
  while ((ready = ::poll(&watch, 1, static_cast<int>(bound.count()))) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return false;
  char byte;
  return ::read(ends_->read.Get(), &byte, 1) == 0;
}

}  // namespace droplet::test
