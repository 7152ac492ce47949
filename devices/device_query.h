#pragma once
// Asks ready devices for their properties and labels them.
#include <cstddef>
#include <vector>

#include "devices/device.h"
#include "tools/command_runner.h"

namespace droplet {

// At most this many property queries run at a time: each is a short-lived adb child that mostly
// waits for its device.
inline constexpr std::size_t kMaxParallelQueries = 64;

// Runs "adb -s SERIAL shell getprop" for a ready device, within `bound`, and keeps what it gave;
// then sets the label (a device that is not ready is labelled without a query).
void QueryDevice(Device& device, CaptureBound bound, CodePage codePage);

// QueryDevice for each of `which` (indices into `devices`), all at the same time.
void QueryDevices(DeviceList& devices, const std::vector<std::size_t>& which, CaptureBound bound, CodePage codePage);

}  // namespace droplet
