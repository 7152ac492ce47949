/*
 * Runs the tracker child and passes its frames on until the output ends, breaks or is ended from
 * another thread. RunTracker lends the output to TrackerEnd between Attach and Detach; one mutex
 * guards that loan and the lasting request flag.
 */
#include "devices/device_tracker.h"

#include <array>

#include "devices/track_frames.h"

namespace droplet {

// The lock is held across Terminate, so Detach cannot return, and the output cannot go, in the
// middle of it.
void TrackerEnd::Request() {
  std::lock_guard lock(mutex_);
  requested_ = true;
  if (running_) running_->Terminate();
}

bool TrackerEnd::Attach(CommandOutput& output) {
  std::lock_guard lock(mutex_);
  // A request made before this found nothing to end; refusing here sends RunTracker straight to
  // its own Terminate.
  if (requested_) return false;
  running_ = &output;
  return true;
}

void TrackerEnd::Detach() {
  std::lock_guard lock(mutex_);
  running_ = nullptr;
}

TrackerRun RunTracker(TrackerEnd& end, const std::function<void(DeviceList)>& onFrame) {
  TrackerRun run;
  StartedCommand started = StartCommand(TrackDevicesCommand());
  run.start = started.result;
  if (!started.output) return run;
  CommandOutput& output = *started.output;
  if (end.Attach(output)) {
    TrackFrameParser parser;
    std::array<char, 4096> buffer;
    for (;;) {
      const auto [status, count] = output.Read(buffer, std::nullopt, {});
      if (status != CommandOutput::ReadStatus::Data) break;
      for (DeviceList& frame : parser.Feed(std::string_view(buffer.data(), count))) {
        run.sawFrame = true;
        onFrame(std::move(frame));
      }
      if (parser.Broken()) {
        run.broken = true;
        break;
      }
    }
    end.Detach();  // before the output goes
  }
  output.Terminate();  // a tracker that stopped making sense, or whose output ended, is not kept
  return run;
}

}  // namespace droplet
