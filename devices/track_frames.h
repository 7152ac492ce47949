#pragma once
// The output of "adb track-devices": one frame per change of the device list, each four hexadecimal
// digits giving the length of what follows, then that many bytes of lines "serial<TAB>state<LF>".
// An empty frame ("0000") means no device. When the command starts adb's server itself, the
// server's lines ("* daemon not running; starting now at tcp:5037", "* daemon started
// successfully") come first.
#include <string>
#include <string_view>
#include <vector>

#include "devices/device.h"

namespace droplet {

class TrackFrameParser {
 public:
  // Takes the next bytes as they were read (a frame may be split across reads, or several come in
  // one) and returns the device lists of the frames they completed, in order. However the bytes
  // are cut into calls, the frames and the breaking come out the same. Once the output
  // stops making sense (not a frame, a line without TAB, a length that does not end at a line's
  // end, a server line longer than 4096 bytes) the parser is broken and takes nothing more: the tracker is to be started anew.
  std::vector<DeviceList> Feed(std::string_view bytes);
  bool Broken() const { return broken_; }

 private:
  // One whole frame or server line from the front of pending_; false when more bytes are needed.
  bool TakeOne(std::vector<DeviceList>& frames);

  std::string pending_;
  bool carriageReturn_ = false;  // a CR ended the last read: it belongs to a CRLF, or is kept
  bool broken_ = false;
};

}  // namespace droplet
