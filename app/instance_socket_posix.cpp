/*
 * Offers a start's message to the socket of a running window and turns the outcome into a HandOver
 * value. The caller takes the InstanceLock before HandToRunningInstance and keeps it until it
 * listens or gives up; otherwise two starts could both find no socket. After connecting, the
 * peer's user is checked before any path is sent, and sending and waiting for the one-byte answer
 * share a single deadline.
 */
#include "app/instance_socket_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ui/handed_files.h"

namespace droplet {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as endless; with zero it still looks once
// without waiting.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false when it passed, or on an error.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, MillisecondsLeft(deadline));
    if (ready > 0) return true;
    // A signal ends poll early with EINTR; the next round waits only for the time that is left.
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool SendAll(int fd, const std::string& bytes, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    if (!WaitFor(fd, POLLOUT, deadline)) return false;
    // Without MSG_NOSIGNAL, a peer that has closed the connection would raise SIGPIPE and end this
    // process instead of giving an error.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
    // send may take only a part: if 60 of 100 bytes went, the next round sends 40 from offset 60.
    if (n > 0) sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string InstanceSocketPath() {
  const std::string name = "/droplet-" + std::to_string(getuid()) + ".socket";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat facts {};
  // A relative folder is passed over, since starts from different working folders would then look
  // for different sockets.
  if (runtime && runtime[0] == '/' && stat(runtime, &facts) == 0 && S_ISDIR(facts.st_mode)) return runtime + name;
  const char* temporary = std::getenv("TMPDIR");
  return std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + name;
}

InstanceLock::InstanceLock(const std::string& socketPath)
    : fd_(open((socketPath + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
  // Another user's file (in a shared temporary folder) is never waited on: they could hold it forever.
  struct stat facts {};
  if (!fd_ || fstat(fd_.Get(), &facts) != 0 || facts.st_uid != getuid()) {
    fd_.Reset();
    return;
  }
  // Waits as long as another start holds the lock, and again after a signal; any other error
  // leaves this start without a lock.
  while (flock(fd_.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      fd_.Reset();
      return;
    }
  }
}

HandOver HandToRunningInstance(const std::string& socketPath, const std::string& message,
                               std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its closing null: with the 108 bytes Linux gives sun_path, 107
  // characters fit.
  if (socketPath.size() >= sizeof address.sun_path) return HandOver::Unanswered;  // no socket can be made there
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return HandOver::Unanswered;
  // A connect waits while the window's queue of connections is full, at most the bound.
  const timeval wait{static_cast<time_t>(bound.count() / 1000), static_cast<suseconds_t>(bound.count() % 1000 * 1000)};
  setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == ENOENT) return HandOver::NoInstance;
    if (errno == ECONNREFUSED) return HandOver::Stale;
    return HandOver::Unanswered;
  }
  // From here on poll does the waiting, so that no send or recv can block past the deadline.
  if (fcntl(fd.Get(), F_SETFL, fcntl(fd.Get(), F_GETFL) | O_NONBLOCK) != 0) return HandOver::Unanswered;
  // An empty message is refused only after connecting, so a missing or stale socket is still
  // reported as such and the caller can listen.
  if (message.empty() || !PeerIsThisUser(fd.Get()) || !SendAll(fd.Get(), message, deadline)) return HandOver::Unanswered;
  char answer = 0;
  while (WaitFor(fd.Get(), POLLIN, deadline)) {
    const ssize_t n = recv(fd.Get(), &answer, 1, 0);
    if (n == 1) return answer == kHandoverTaken ? HandOver::Taken : HandOver::Unanswered;
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) break;
  }
  return HandOver::Unanswered;
}

// The kernel supplies the peer's user, not the peer's own message; a failed query counts as
// another user.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer && peer.uid == getuid();
}

}  // namespace droplet
