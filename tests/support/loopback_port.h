#pragma once
// Loopback TCP ports for servers that a test runs of its own (the POSIX build's tests).
#include <chrono>

#include "tools/unique_fd_posix.h"

namespace droplet::test {

// A loopback port held for a server that binds it later (as adb's server does, which binds with
// SO_REUSEADDR): a socket bound to it, with SO_REUSEADDR and never listening, keeps the system from
// handing the port to anything else, while the server may bind it, and bind it again after a
// restart, for as long as this object lives. Throws std::runtime_error when no port is free.
class ReservedLoopbackPort {
 public:
  ReservedLoopbackPort();
  ~ReservedLoopbackPort();
  ReservedLoopbackPort(const ReservedLoopbackPort&) = delete;
  ReservedLoopbackPort& operator=(const ReservedLoopbackPort&) = delete;

  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// Whether a server accepts connections on the port now.
bool SomethingListensOn(int port);

// A connection held to the server on a loopback port, to learn when that server's process has
// gone: its end closes with the process, even where another server takes the port at once.
class HeldConnection {
 public:
  explicit HeldConnection(int port);  // Connected() is false when nothing listens on the port

  bool Connected() const { return static_cast<bool>(socket_); }
  // Until the server closes its end or `bound` has passed; whether it closed.
  bool WaitClosed(std::chrono::milliseconds bound);

 private:
  UniqueFd socket_;
};

}  // namespace droplet::test
