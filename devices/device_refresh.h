#pragma once
// Lists the attached devices and labels them: the start-up listing.
#include "devices/device.h"
#include "tools/command_runner.h"

namespace droplet {

struct RefreshBounds {
  CaptureBound deviceList;        // the "adb devices" query
  CaptureBound deviceProperties;  // each device's "getprop" query
};

struct RefreshOutcome {
  StartResult listStart = StartResult::Started;
  bool listTimedOut = false;
};

// Replaces `devices` with the devices "adb devices" lists, in its order, each labelled; the property
// queries of the ready ones run at the same time, each within its bound.
RefreshOutcome RefreshDevices(DeviceList& devices, const RefreshBounds& bounds, CodePage codePage);

}  // namespace droplet
