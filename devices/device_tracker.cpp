#include "devices/device_tracker.h"

#include <array>

#include "devices/track_frames.h"

namespace droplet {

TrackerRun RunTracker(std::stop_token stop, const std::function<void(DeviceList)>& onFrame) {
  TrackerRun run;
  StartedCommand started = StartCommand(TrackDevicesCommand());
  run.start = started.result;
  if (!started.output) return run;
  CommandOutput& output = *started.output;
  // The read waits without a deadline, until data, the output's end or the stop request.
  const CaptureStop endOnStop(stop);
  TrackFrameParser parser;
  std::array<char, 4096> buffer;
  for (;;) {
    const auto [status, count] = output.Read(buffer, std::nullopt, endOnStop);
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
  output.Terminate();  // a tracker that stopped making sense, or whose output ended, is not kept
  return run;
}

}  // namespace droplet
