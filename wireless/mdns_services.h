#pragma once
// What `adb mdns services` reports: the phones on the network that offer wireless debugging, one
// line per service ("NAME\tTYPE\tHOST:PORT"; the type with or without its final dot).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wireless/network_address.h"

namespace droplet {

enum class MdnsServiceKind { Pairing, Connect, Other };

struct MdnsService {
  std::string name;
  MdnsServiceKind kind = MdnsServiceKind::Other;
  NetworkAddress address;
  bool operator==(const MdnsService&) const = default;
};

// Every service line whose address is valid; headers, daemon notes and broken lines are skipped.
std::vector<MdnsService> ParseMdnsServices(std::string_view output);

// The pairing service announced under exactly `name` (the invitation's); never another one, so
// that a stranger's phone that is pairing on the same network is never paired.
std::optional<MdnsService> PairingServiceNamed(const std::vector<MdnsService>& services, std::string_view name);

// The connect service of the phone just paired: the one adb named in its answer (`guid`), else the
// only one on the pairing service's host.
std::optional<MdnsService> ConnectServiceOf(const std::vector<MdnsService>& services, std::string_view guid,
                                            const std::string& pairingHost);

}  // namespace droplet
