#pragma once
// The address of a phone on the network, as the user types it or adb's discovery reports it,
// checked before it reaches a command line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

struct NetworkAddress {
  std::string host;  // an IPv4 address, a bracket-less IPv6 address or a host name
  std::uint16_t port = 0;
  bool operator==(const NetworkAddress&) const = default;
};

// The port a phone put into TCP mode with `adb tcpip` listens on.
inline constexpr std::uint16_t kTcpipPort = 5555;

// "HOST", "HOST:PORT", "[IPV6]:PORT" or a bare IPv6 address; the port is `defaultPort` where none is
// given (none at all: a port is needed). Nothing when the text is not such an address: a host of
// letters, digits, dots and hyphens (not starting with a hyphen), or an IP address; a port 1–65535.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text, std::optional<std::uint16_t> defaultPort);

// "HOST:PORT" ("[IPV6]:PORT"), as adb takes it.
std::string AddressText(const NetworkAddress& address);

// Six digits, as the phone shows its pairing code.
bool IsPairingCode(std::string_view code);

}  // namespace droplet
