#include "tests/support/loopback_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <stdexcept>

#include "tools/unique_fd_posix.h"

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
  // Port 0 lets the system choose a port; getsockname below overwrites this address with the one
  // it chose.
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (!socket || setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      bind(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("no free loopback port");
  }
  port_ = ntohs(address.sin_port);
  // Released only once every step has succeeded: until then UniqueFd closes the descriptor when
  // the constructor throws.
  socket_ = socket.Release();
}

// The raw descriptor goes back into an owner, whose end closes it and gives up the port.
ReservedLoopbackPort::~ReservedLoopbackPort() { UniqueFd closing(socket_); }

bool SomethingListensOn(int port) {
  const UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in address = Loopback(port);
  return socket && connect(socket.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace droplet::test
