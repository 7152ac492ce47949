/*
 * Reserves, probes and watches TCP ports on the loopback address with plain sockets. A reservation
 * binds port 0 and reads back the number the system chose; the probe and the held connection
 * connect to a given number as clients. The sockets are close-on-exec, so a program started
 * meanwhile does not keep a port or connection open.
 */
#include "tests/support/loopback_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace droplet::test {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

ReservedLoopbackPort::ReservedLoopbackPort() {
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int reuse = 1;
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  // SO_REUSEADDR has to be set before bind to count for it; getsockname then replaces the 0 in
  // `address` with the chosen port.
  if (!socket || setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free loopback port");
  }
  port_ = ntohs(address.sin_port);
  // Released last: until here the UniqueFd closes the socket on a throw, when the destructor would
  // not run.
  socket_ = socket.Release();
}

ReservedLoopbackPort::~ReservedLoopbackPort() { UniqueFd closing(socket_); }

bool SomethingListensOn(int port) {
  const UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(port);
  return socket && connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

HeldConnection::HeldConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address = Loopback(port);
  if (socket_ && connect(socket_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) socket_.Reset();
}

bool HeldConnection::WaitClosed(std::chrono::milliseconds bound) {
  if (!socket_) return true;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    // Taken anew each round, so that signals and incoming data do not stretch the bound.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd polled{socket_.Get(), POLLIN, 0};
    const int ready = poll(&polled, 1, static_cast<int>(left.count()));
    if (ready == 0) return false;
    if (ready < 0) continue;  // a signal came
    // Data that arrives is read and dropped; left in the socket, it would make the next poll
    // return at once.
    std::array<char, 256> buffer;
    // The end of the stream, or a reset: the server's process has closed its end.
    if (recv(socket_.Get(), buffer.data(), buffer.size(), 0) <= 0) return true;
  }
}

}  // namespace droplet::test
