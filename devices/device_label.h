#pragma once
// What the device box shows for a device.
#include <string>

#include "devices/device.h"

namespace droplet {

// A ready device: its manufacturer immediately followed by its model ("AcmeX1"), the model alone
// when it already begins with the manufacturer ("Xiaomi 13", not "XiaomiXiaomi 13"), and the serial
// when the device gave neither; then the name it is sold by, where it gives one that the label does
// not hold already ("Xiaomi23049RAD8C（Redmi Note 12）"). Any other device: its serial and what its state means, say
// "R58M12345（未授权：请在手机上允许 USB 调试）". A serial is shown converted into `codePage`.
std::string DeviceLabel(const Device& device, CodePage codePage);

}  // namespace droplet
