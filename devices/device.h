#pragma once
// One device as adb reports it, with what Droplet has learnt of it. The device list is a
// std::vector<Device> in adb's order; item k of the device box shows device k.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_output.h"

namespace droplet {

using DeviceProperties = std::map<std::string, std::string, std::less<>>;

struct Device {
  std::string serial;  // exactly as adb printed it, and so passed back to adb
  std::string state;   // adb's state word; kReadyState for a device that can be used
  std::string label;   // what the device box shows for it
  DeviceProperties properties;  // "getprop" of a ready device, by name; empty until it answered

  bool Ready() const { return state == kReadyState; }
  // The value of one property ("ro.build.version.sdk"); empty when the device did not give it.
  std::string Property(std::string_view name) const;

  bool operator==(const Device&) const = default;
};

using DeviceList = std::vector<Device>;

// A serial (UTF-8, as adb prints it) in the program's code page, for showing; never passed to adb.
std::string SerialAsShown(const std::string& serial, CodePage codePage);

// The device with this serial, or nullptr.
const Device* FindDevice(const DeviceList& devices, std::string_view serial);

}  // namespace droplet
