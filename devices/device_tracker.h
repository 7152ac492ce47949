#pragma once
// One run of "adb track-devices", the long-lived child that reports every change of the device list.
#include <functional>
#include <stop_token>

#include "devices/device.h"
#include "tools/command_runner.h"

namespace droplet {

struct TrackerRun {
  StartResult start = StartResult::Started;
  bool sawFrame = false;  // the tracker worked for a while: at least one frame came
  bool broken = false;    // it printed something that is no frame (it was ended then)
};

// Starts the tracker and hands the devices of each frame to `onFrame` as it comes, until the
// tracker's output ends (the adb server was killed or replaced), makes no sense, or `stop` is
// requested; the child is ended then, at once, and never outlives the call.
TrackerRun RunTracker(std::stop_token stop, const std::function<void(DeviceList)>& onFrame);

}  // namespace droplet
