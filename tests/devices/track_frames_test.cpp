// The tracker's frames: a table of outputs as they may arrive, read by read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/track_frames.h"

namespace droplet {
namespace {

using Reads = std::vector<std::string>;
using Frame = std::vector<std::string>;  // "serial state" per device

std::vector<Frame> Parse(const Reads& reads, bool& broken) {
  TrackFrameParser parser;
  std::vector<Frame> frames;
  for (const std::string& read : reads) {
    for (const DeviceList& devices : parser.Feed(read)) {
      Frame frame;
      for (const Device& device : devices) frame.push_back(device.serial + " " + device.state);
      frames.push_back(frame);
    }
  }
  broken = parser.Broken();
  return frames;
}

TEST(TrackFramesTest, Table) {
  const std::string two = "0026emulator-5554\tdevice\nR58\tunauthorized\n";
  const struct {
    const char* name;
    Reads reads;
    std::vector<Frame> frames;
    bool broken;
  } cases[] = {
      {"one frame", {two}, {{"emulator-5554 device", "R58 unauthorized"}}, false},
      {"no device", {"0000"}, {{}}, false},
      {"nothing yet", {""}, {}, false},
      {"the server's lines come first",
       {"* daemon not running; starting now at tcp:5037\n* daemon started successfully\n0000"}, {{}}, false},
      {"a server line split across reads", {"* daemon not run", "ning\n0000"}, {{}}, false},
      {"split in the length", {"00", "09A\tdevice\n"}, {{"A device"}}, false},
      {"split in the lines", {"0013A\tdevice\nB\toff", "line\n"}, {{"A device", "B offline"}}, false},
      {"split byte by byte", {"0", "0", "0", "9", "A", "\t", "d", "evice", "\n"}, {{"A device"}}, false},
      {"several frames in one read", {"00000009A\tdevice\n000aA\toffline\n"}, {{}, {"A device"}, {"A offline"}}, false},
      {"upper-case hexadecimal", {"000AA\toffline\n"}, {{"A offline"}}, false},
      {"a frame waits for all of its bytes", {"0015A\tdevice\n"}, {}, false},
      {"CRLF from a text-mode console", {"0009A\tdevice\r\n000aA\toffline\r", "\n"}, {{"A device"}, {"A offline"}}, false},
      {"serial with blanks and the word device", {"0013my device 1\tdevice\n"}, {{"my device 1 device"}}, false},
      {"no permissions", {"0045X\tno permissions (user in plugdev group; are your udev rules wrong?)\n"},
       {{"X no permissions (user in plugdev group; are your udev rules wrong?)"}}, false},
      {"an error instead of frames", {"error: cannot connect to daemon\n"}, {}, true},
      {"garbage after a good frame", {"0000zzzz"}, {{}}, true},
      {"a length that is too short ends inside a line", {"0005A\tdevice\n"}, {}, true},
      {"a length that is too long swallows the next frame", {"0010A\tdevice\n0000A\tdevice\n"}, {}, true},
      {"a line without TAB", {"0008garbage\n"}, {}, true},
      {"an empty serial", {"0008\tdevice\n"}, {}, true},
      {"nothing after broken", {"xyz!", "0000"}, {}, true},
      {"an endless server line", {"* " + std::string(5000, 'x')}, {}, true},
  };
  for (const auto& c : cases) {
    bool broken = false;
    EXPECT_EQ(Parse(c.reads, broken), c.frames) << c.name;
    EXPECT_EQ(broken, c.broken) << c.name;
  }
}

}  // namespace
}  // namespace droplet
