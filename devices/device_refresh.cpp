/*
 * Runs the listing command, replaces the caller's list with what it printed, and has each device
 * queried and labelled before returning how the listing itself went.
 */
#include "devices/device_refresh.h"

#include "devices/device_listing.h"
#include "devices/device_query.h"

namespace droplet {

RefreshOutcome RefreshDevices(DeviceList& devices, const RefreshBounds& bounds, CodePage codePage) {
  const Capture listing = RunCommandCapture(DeviceListCommand(), bounds.deviceList);
  devices = ParseDeviceListing(listing.text);
  std::vector<std::size_t> all(devices.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  QueryDevices(devices, all, bounds.deviceProperties, codePage);
  return {listing.start, listing.timedOut};
}

}  // namespace droplet
