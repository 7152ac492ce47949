#include "devices/device_listing.h"

#include "tools/string_rules.h"

namespace droplet {
namespace {

constexpr std::string_view kListHeader = "List of devices attached";
// Byte by byte: no byte is taken as part of a character before it.
constexpr CodePage kBytes = CodePage::SingleByte;

}  // namespace

// adb may first print its server's start-up lines ("* daemon not running; starting now at tcp:5037",
// "* daemon started successfully"). Serials may hold blanks or the word "device", so only the TAB
// separates.
DeviceList ParseDeviceListing(std::string_view text) {
  DeviceList devices;
  Tokenizer lines(text, "\n", kBytes);
  bool afterHeader = false;
  for (std::string line = lines.Next(); !line.empty(); line = lines.Next()) {
    const std::string trimmed = Trim(line);
    if (!afterHeader) {
      afterHeader = trimmed == kListHeader;
      continue;
    }
    const std::ptrdiff_t tab = Find(trimmed, "\t", 0, kBytes);
    if (tab < 0) continue;
    Device device;
    device.serial = Trim(Mid(trimmed, 0, tab));
    device.state = Trim(Mid(trimmed, tab + 1, static_cast<std::ptrdiff_t>(trimmed.size())));
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace droplet
