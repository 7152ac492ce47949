/*
 * Looks up properties and devices, answering a miss with an empty string or nullptr, and converts
 * serials on a copy.
 */
#include "devices/device.h"

#include <algorithm>

namespace droplet {

std::string Device::Property(std::string_view name) const {
  const auto found = properties.find(name);
  return found == properties.end() ? std::string() : found->second;
}

std::string SerialAsShown(const std::string& serial, CodePage codePage) {
  std::string shown = serial;
  ConvertUtf8ToAnsi(shown, codePage);
  return shown;
}

const Device* FindDevice(const DeviceList& devices, std::string_view serial) {
  const auto found = std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.serial == serial; });
  // Points into the caller's list, so it is valid only while that list is unchanged.
  return found == devices.end() ? nullptr : &*found;
}

}  // namespace droplet
