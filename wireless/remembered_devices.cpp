/*
 * Converts the list of network devices to and from its file text, and loads and saves that text
 * through the settings file functions. Loading turns each read status into an empty list, with a
 * message unless the file is simply missing, and hands text that was read to the parser.
 * WithConnected only computes the new list; the caller has to pass it to SaveRememberedDevices to
 * keep it.
 */
#include "wireless/remembered_devices.h"

#include <algorithm>

#include "wireless/settings_file.h"

namespace droplet {
namespace {

// Compared in full when reading, so changing it makes files already written count as foreign.
constexpr std::string_view kHeader = "# Droplet: network devices that connected";
constexpr const char* kFileName = "network-devices.txt";
constexpr std::size_t kMaxFileSize = 64 * 1024;

}  // namespace

std::string RememberedDevicesText(const std::vector<NetworkAddress>& addresses) {
  std::string text = std::string(kHeader) + "\n";
  for (const NetworkAddress& address : addresses) text += AddressText(address) + "\n";
  return text;
}

RememberedDevices ParseRememberedDevices(std::string_view text) {
  RememberedDevices devices;
  bool first = true;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      if (line != kHeader) return {{}, "不是本程序写的，已忽略"};
      continue;
    }
    if (line.empty()) continue;
    const auto address = ParseNetworkAddress(line, std::nullopt);
    // One bad line discards the addresses read before it too, so the caller gets the whole list or
    // none.
    if (!address) return {{}, "已损坏，已忽略"};
    // Repeats and addresses beyond the limit are skipped without a problem, and the first, newest
    // place of a repeat wins.
    if (devices.addresses.size() < kMaxRememberedDevices &&
        std::find(devices.addresses.begin(), devices.addresses.end(), *address) == devices.addresses.end()) {
      devices.addresses.push_back(*address);
    }
  }
  if (first) return {{}, ""};  // an empty file: nothing remembered yet
  return devices;
}

std::vector<NetworkAddress> WithConnected(std::vector<NetworkAddress> addresses, const NetworkAddress& connected) {
  // Erasing first keeps the address from appearing twice. With 20 others remembered, a new one
  // makes 21 and the resize drops the last, oldest one.
  std::erase(addresses, connected);
  addresses.insert(addresses.begin(), connected);
  if (addresses.size() > kMaxRememberedDevices) addresses.resize(kMaxRememberedDevices);
  return addresses;
}

RememberedDevices LoadRememberedDevices() {
  const auto path = SettingsFilePath(kFileName);
  if (!path) return {};
  const SettingsFileText file = ReadSettingsFile(*path, kMaxFileSize);
  switch (file.status) {
    case SettingsRead::Read: break;
    case SettingsRead::Missing: return {};
    case SettingsRead::NotRegular: return {{}, "网络设备记录不是普通文件（可能是链接），已忽略"};
    case SettingsRead::TooLarge: return {{}, "网络设备记录过大，不像是本程序写的，已忽略"};
    case SettingsRead::Failed: return {{}, "无法读取网络设备记录"};
  }
  RememberedDevices devices = ParseRememberedDevices(file.text);
  // The parser's problems lack a subject, which is added here.
  if (!devices.problem.empty()) devices.problem = "网络设备记录" + devices.problem;
  return devices;
}

std::string SaveRememberedDevices(const std::vector<NetworkAddress>& addresses) {
  const auto path = SettingsFilePath(kFileName);
  if (!path) return "找不到保存设置的文件夹，未记住这台设备";
  if (!ReplaceSettingsFile(*path, RememberedDevicesText(addresses))) return "无法写入网络设备记录，未记住这台设备";
  return "";
}

}  // namespace droplet
