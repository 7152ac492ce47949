/*
 * Reads the properties of ready devices and labels every device asked for, spreading several over
 * a pool of threads that draw positions from a shared counter.
 */
#include "devices/device_query.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "devices/device_label.h"
#include "devices/device_properties.h"

namespace droplet {

void QueryDevice(Device& device, CaptureBound bound, CodePage codePage) {
  if (device.Ready()) {
    // Properties are UTF-8 on the device (a manufacturer may be "小米"); labels are in the program's code page.
    const Capture capture = RunCommandCaptureUtf8(DevicePropertiesCommand(device.serial), bound, codePage);
    device.properties = ParseDeviceProperties(capture.text, codePage);
  }
  device.label = DeviceLabel(device, codePage);
}

void QueryDevices(DeviceList& devices, const std::vector<std::size_t>& which, CaptureBound bound, CodePage codePage) {
  const std::size_t count = which.size();
  const std::size_t threads = std::min(count, kMaxParallelQueries);
  if (threads <= 1) {
    for (std::size_t i : which) QueryDevice(devices[i], bound, codePage);
    return;
  }
  // `next++` gives each position to one thread, so the devices need no lock as long as `which`
  // names none twice.
  std::atomic<std::size_t> next{0};
  // Declared after `next`, so it goes first and joins its threads while the counter still exists.
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) QueryDevice(devices[which[i]], bound, codePage);
    });
  }
}

}  // namespace droplet
