#pragma once
// Loopback TCP ports for servers that a test runs of its own (the POSIX build's tests).

namespace droplet::test {

// A port nothing listens on now: the one the system picks for a socket bound to port 0. Throws
// std::runtime_error when there is none.
int FreeLoopbackPort();

// Whether a server accepts connections on the port now.
bool SomethingListensOn(int port);

}  // namespace droplet::test
