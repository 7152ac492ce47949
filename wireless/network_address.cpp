/*
 * Checks address text character by character and splits it into host and port, and writes it back
 * in the same form. ParseNetworkAddress tries a bracketed IPv6 address, then a bare one, then a
 * host name with an optional port, and fills in the default port last. The helpers above it only
 * accept or refuse; they change nothing and keep no state.
 */
#include "wireless/network_address.h"

#include <charconv>

namespace droplet {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  // Five digits reach at most 99999, so from_chars below cannot overflow and its result needs no
  // check.
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
  }
  unsigned value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Letters, digits, hyphens and dots, each label 1–63 long and not starting or ending with a hyphen;
// an IPv4 address is such a name too.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t label = 0;
  // Runs one step past the end so that the last label gets the same check as the others; "phone."
  // fails there because its last label is empty. `label` is tested before host[i - 1] is read, so
  // i is at least 1 by then.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      if (label == 0 || label > 63 || host[i - 1] == '-') return false;
      label = 0;
      continue;
    }
    const char c = host[i];
    if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
    if (label == 0 && c == '-') return false;
    ++label;
  }
  return true;
}

// Hex groups and colons (at most one "::"), optionally ending in an IPv4 address; no zone.
bool IsIpv6(std::string_view host) {
  if (host.size() < 2 || host.size() > 45 || host.find(':') == std::string_view::npos) return false;
  if (host.find(":::") != std::string_view::npos) return false;
  const std::size_t twice = host.find("::");
  if (twice != std::string_view::npos && host.find("::", twice + 1) != std::string_view::npos) return false;
  std::size_t group = 0;
  std::size_t groups = 0;
  for (std::size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    if (c == ':') {
      // A group is counted at the colon that ends it, the last one after the loop; the gap of a
      // "::" adds none.
      if (group > 0) ++groups;
      group = 0;
    } else if (IsHex(c)) {
      if (++group > 4) return false;
    } else if (c == '.') {
      // An IPv4 tail: from the last colon on.
      const std::size_t start = host.rfind(':') + 1;
      return start <= i && IsHostName(host.substr(start)) && groups <= 6;
    } else {
      return false;
    }
  }
  if (group > 0) ++groups;
  // A "::" stands for at least one group, which leaves seven at most: "fe80::1" counts two.
  return twice != std::string_view::npos ? groups <= 7 : groups == 8;
}

}  // namespace

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view text, std::optional<std::uint16_t> defaultPort) {
  NetworkAddress address;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    address.host = std::string(text.substr(1, close - 1));
    if (!IsIpv6(address.host)) return std::nullopt;
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      // Refused here because an empty `port` further down means that none was given and brings in
      // the default.
      if (port.empty()) return std::nullopt;
    }
  } else if (IsIpv6(text)) {
    // Taken whole before the split at the last colon, which would read the 1 of "fe80::1" as a
    // port.
    address.host = std::string(text);
  } else {
    const std::size_t colon = text.rfind(':');
    address.host = std::string(text.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = text.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
    if (!IsHostName(address.host)) return std::nullopt;
  }
  if (port.empty()) {
    if (!defaultPort) return std::nullopt;
    address.port = *defaultPort;
  } else {
    const auto parsed = ParsePort(port);
    if (!parsed) return std::nullopt;
    address.port = *parsed;
  }
  return address;
}

std::string AddressText(const NetworkAddress& address) {
  const bool ipv6 = address.host.find(':') != std::string::npos;
  return (ipv6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

bool IsPairingCode(std::string_view code) {
  if (code.size() != 6) return false;
  for (const char c : code) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

}  // namespace droplet
