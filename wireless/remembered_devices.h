#pragma once
// The network devices that connected once, kept per user so that they can be connected again with
// one click: a small text file in the user's settings folder, one address per line, newest first.
#include <string>
#include <string_view>
#include <vector>

#include "wireless/network_address.h"

namespace droplet {

inline constexpr std::size_t kMaxRememberedDevices = 20;

struct RememberedDevices {
  std::vector<NetworkAddress> addresses;  // newest first
  std::string problem;  // why the file was ignored (foreign, broken, a link...); empty when it was read
};

// The file's text: its first line names it, then one "HOST:PORT" per line.
std::string RememberedDevicesText(const std::vector<NetworkAddress>& addresses);
// The addresses of such a text; a text that is not one (another first line, a line that is no
// address) gives none and a problem.
RememberedDevices ParseRememberedDevices(std::string_view text);
// `addresses` with `connected` moved (or added) to the front, at most kMaxRememberedDevices.
std::vector<NetworkAddress> WithConnected(std::vector<NetworkAddress> addresses, const NetworkAddress& connected);

// The user's file: read (never through a link), and replaced in one step. The problems name the
// file by what it holds, not by its path, whose characters the program's code page may lack.
RememberedDevices LoadRememberedDevices();
// Empty when written, else why not.
std::string SaveRememberedDevices(const std::vector<NetworkAddress>& addresses);

}  // namespace droplet
