/*
 * Turns a service listing into records and picks out the one to pair with or connect to.
 * ParseMdnsServices cuts the text into lines, splits each into fields and keeps those whose
 * address parses. The two pickers then scan the resulting vector in order and return a copy, or
 * nothing when no service qualifies.
 */
#include "wireless/mdns_services.h"

namespace droplet {
namespace {

// Runs of tabs and spaces count as one separator, so empty fields never appear. The views point
// into `line` and hold only while its text lives.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < line.size()) {
    while (start < line.size() && (line[start] == '\t' || line[start] == ' ')) ++start;
    std::size_t end = start;
    while (end < line.size() && line[end] != '\t' && line[end] != ' ') ++end;
    if (end > start) fields.push_back(line.substr(start, end - start));
    start = end;
  }
  return fields;
}

MdnsServiceKind KindOf(std::string_view type) {
  if (!type.empty() && type.back() == '.') type.remove_suffix(1);
  if (type == "_adb-tls-pairing._tcp") return MdnsServiceKind::Pairing;
  if (type == "_adb-tls-connect._tcp") return MdnsServiceKind::Connect;
  return MdnsServiceKind::Other;
}

}  // namespace

std::vector<MdnsService> ParseMdnsServices(std::string_view output) {
  std::vector<MdnsService> services;
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    // The npos case is handled apart because npos + 1 wraps to 0, which would hand back the whole
    // text and loop forever.
    output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 3) continue;
    const auto address = ParseNetworkAddress(fields[2], std::nullopt);
    if (!address) continue;
    services.push_back({std::string(fields[0]), KindOf(fields[1]), *address});
  }
  return services;
}

std::optional<MdnsService> PairingServiceNamed(const std::vector<MdnsService>& services, std::string_view name) {
  for (const MdnsService& service : services) {
    if (service.kind == MdnsServiceKind::Pairing && service.name == name) return service;
  }
  return std::nullopt;
}

std::optional<MdnsService> ConnectServiceOf(const std::vector<MdnsService>& services, std::string_view guid,
                                            const std::string& pairingHost) {
  // A guid match returns at once, even after a host match was noted. Two connect services on the
  // host make the count 2 and give nothing, rather than a guess.
  std::optional<MdnsService> onHost;
  int hostCount = 0;
  for (const MdnsService& service : services) {
    if (service.kind != MdnsServiceKind::Connect) continue;
    if (!guid.empty() && service.name == guid) return service;
    if (service.address.host == pairingHost) {
      onHost = service;
      ++hostCount;
    }
  }
  if (hostCount == 1) return onHost;
  return std::nullopt;
}

}  // namespace droplet
