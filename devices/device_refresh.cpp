#include "devices/device_refresh.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "tools/tool_commands.h"
#include "tools/tool_output.h"

namespace droplet {
namespace {

constexpr const char* kManufacturerMarker = "[ro.product.manufacturer]: [";
constexpr const char* kModelMarker = "[ro.product.model]: [";
constexpr std::size_t kMaxParallelQueries = 8;

// Runs `query(i)` for every i in [0, count), several at a time.
template <typename Query>
void RunAll(std::size_t count, Query query) {
  const std::size_t threads = std::min(count, kMaxParallelQueries);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) query(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) query(i);
    });
  }
}

}  // namespace

std::string DeviceLabel(const std::string& serial, const std::string& state, const Capture& properties,
                        CodePage codePage) {
  if (state != kReadyState) return serial + " " + state;
  std::string label = ExtractBetween(properties.text, kManufacturerMarker, "]", codePage) +
                      ExtractBetween(properties.text, kModelMarker, "]", codePage);
  // A query that gave up or never ran still leaves the device recognisable.
  const bool incomplete = properties.start != StartResult::Started || properties.timedOut;
  return label.empty() && incomplete ? serial : label;
}

RefreshOutcome RefreshDevices(std::vector<std::string>& serials, std::vector<std::string>& states,
                              DeviceComboBox& combo, const RefreshBounds& bounds, CodePage codePage) {
  const Capture listing = RunCommandCapture(DeviceListCommand(), bounds.deviceList);
  const std::size_t first = serials.size();
  SplitDeviceList(listing.text, "\n", serials, states, codePage);

  // The header's entry is passed over by its position; every entry after it is a device.
  const std::size_t devicesFrom = first + 1;
  const std::size_t count = serials.size() > devicesFrom ? serials.size() - devicesFrom : 0;
  std::vector<std::string> labels(count);
  RunAll(count, [&](std::size_t i) {
    const std::string& serial = serials[devicesFrom + i];
    const std::string& state = states[devicesFrom + i];
    Capture properties;
    // Properties are UTF-8 on the device (a manufacturer may be "小米"); labels are in the program's code page.
    if (state == kReadyState) {
      properties = RunCommandCaptureUtf8(DevicePropertiesCommand(serial), bounds.deviceProperties, codePage);
    }
    labels[i] = DeviceLabel(serial, state, properties, codePage);
  });

  for (const std::string& label : labels) combo.AddDevice(label);
  if (combo.DeviceCount() > 0) combo.SelectDevice(0);
  return {listing.start, listing.timedOut};
}

}  // namespace droplet
