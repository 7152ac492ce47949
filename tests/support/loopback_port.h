#pragma once
// Loopback TCP ports for servers that a test runs of its own (the POSIX build's tests).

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

}  // namespace droplet::test
