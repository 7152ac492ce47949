#pragma once
// One run of "adb track-devices", the long-lived child that reports every change of the device list.
#include <functional>
#include <mutex>

#include "devices/device.h"
#include "tools/command_runner.h"

namespace droplet {

struct TrackerRun {
  StartResult start = StartResult::Started;
  bool sawFrame = false;  // the tracker worked for a while: at least one frame came
  bool broken = false;    // it printed something that is no frame (it was ended then)
};

// Ends the tracker from another thread. Its read waits for nothing but the tracker's output (no
// stop request to look at, so an idle tracker wakes nobody): ending the child ends the read.
class TrackerEnd {
 public:
  // Ends the tracker that runs now, and every one started after, at once; from any thread.
  void Request();

 private:
  friend TrackerRun RunTracker(TrackerEnd& end, const std::function<void(DeviceList)>& onFrame);
  // Takes the running tracker's output; false when the end was requested already.
  bool Attach(CommandOutput& output);
  void Detach();

  std::mutex mutex_;
  CommandOutput* running_ = nullptr;
  bool requested_ = false;
};

// Starts the tracker and hands the devices of each frame to `onFrame` as it comes, until the
// tracker's output ends (the adb server was killed or replaced), makes no sense, or `end` is
// requested; the child is ended then, at once, and never outlives the call.
TrackerRun RunTracker(TrackerEnd& end, const std::function<void(DeviceList)>& onFrame);

}  // namespace droplet
