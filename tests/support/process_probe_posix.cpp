#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/process_probe.h"

namespace droplet::test {

bool ProcessExists(unsigned long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void EndProcess(unsigned long pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); }

struct InheritablePipe::Ends {
  int read = -1;
  int write = -1;
};

InheritablePipe::InheritablePipe() : ends_(std::make_unique<Ends>()) {
  int fds[2];
  if (::pipe(fds) == 0) {
    ends_->read = fds[0];
    ends_->write = fds[1];
  }
}

InheritablePipe::~InheritablePipe() {
  if (ends_->read >= 0) ::close(ends_->read);
  if (ends_->write >= 0) ::close(ends_->write);
}

bool InheritablePipe::EndsWithin(std::chrono::milliseconds bound) {
  if (ends_->write >= 0) ::close(ends_->write);
  ends_->write = -1;
  pollfd watch{ends_->read, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&watch, 1, static_cast<int>(bound.count()))) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return false;
  char byte;
  return ::read(ends_->read, &byte, 1) == 0;
}

}  // namespace droplet::test
