// The tracker's frames: a table of outputs as they may arrive, read by read; and the same bytes
// cut into reads in other ways, which must give the same result.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "devices/track_frames.h"

namespace droplet {
namespace {

using Reads = std::vector<std::string>;
using Frame = std::vector<std::string>;  // "serial state" per device

// One parser takes every read of a case, so bytes left over from one read are completed by the
// next. Frames are gathered in order across all reads. Broken() is asked once, after the last
// read, so a fault does not hide the frames that came before it.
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

// Expected frames are those of the whole input, whichever read completes them. {} means no frame
// came out, while {{}} means one frame that lists no device. Both tests use these values, so a
// case's frames and broken flag must depend only on its bytes, not on where its reads are cut.
struct Case {
  const char* name;
  Reads reads;
  std::vector<Frame> frames;
  bool broken;
};

// A server line of `length` bytes before its LF.
std::string ServerLine(std::size_t length) { return "* " + std::string(length - 2, 'x') + "\n"; }

// A frame is four hexadecimal digits, then that many bytes of lines. "0009" covers "A", TAB,
// "device" and LF: 1 + 1 + 6 + 1 = 9. A CR directly before an LF is not counted, so the CRLF cases
// keep the same lengths. In "0007A\tdev\r\r\n" only the second CR belongs to the CRLF, and the
// first makes up the seven bytes.
std::vector<Case> Cases() {
  // 0x26 is 38: 21 bytes for the emulator's line and 17 for the R58 line, each with its TAB and
  // LF.
  const std::string two = "0026emulator-5554\tdevice\nR58\tunauthorized\n";
  // 4096 bytes before the LF is the longest server line accepted. The pair with 4097 fixes the
  // bound from both sides.
  const std::string longest = ServerLine(4096);
  const std::string tooLong = ServerLine(4097);
  return {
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
      {"the longest server line, in one read", {longest + "0000"}, {{}}, false},
      {"the longest server line, in pieces", {longest.substr(0, 4000), longest.substr(4000), "0000"}, {{}}, false},
      {"a server line one byte too long, in one read", {tooLong + "0000"}, {}, true},
      {"a server line one byte too long, in pieces", {tooLong.substr(0, 4096), tooLong.substr(4096) + "0000"}, {}, true},
      {"a frame before a server line too long", {"0009A\tdevice\n" + tooLong}, {{"A device"}}, true},
      {"the longest server line in CRLF", {longest.substr(0, 4096) + "\r", "\n0000"}, {{}}, false},
      {"a lone CR counts in a server line", {longest.substr(0, 4096) + "\r\r\n0000"}, {}, true},
      {"a lone CR before a CRLF stays in the frame", {"0007A\tdev\r\r", "\n"}, {{"A dev"}}, false},
  };
}

TEST(TrackFramesTest, Table) {
  for (const Case& c : Cases()) {
    bool broken = false;
    // Parse sets broken while this line is evaluated, so the check of broken has to follow it.
    EXPECT_EQ(Parse(c.reads, broken), c.frames) << c.name;
    EXPECT_EQ(broken, c.broken) << c.name;
  }
}

// Each case's bytes, whole, byte by byte and cut at random places, give the case's frames.
TEST(TrackFramesTest, TheResultDoesNotDependOnHowTheReadsCutTheBytes) {
  // A fixed seed repeats the same cuts on each run with the same standard library. The generator
  // runs on through all cases, so a new case in the table changes the cuts of those after it.
  std::mt19937 random(20261221);
  for (const Case& c : Cases()) {
    const std::string bytes = std::accumulate(c.reads.begin(), c.reads.end(), std::string());
    // "byte by byte" has to stay last here, because the next line fills it through back().
    std::vector<std::pair<std::string, Reads>> cuts = {{"whole", {bytes}}, {"byte by byte", {}}};
    for (char byte : bytes) cuts.back().second.push_back(std::string(1, byte));
    for (int round = 0; round < 20; ++round) {
      Reads reads;
      for (std::size_t pos = 0; pos < bytes.size();) {
        // Even rounds cut 1 to 9 bytes, odd rounds 700 to 6300 in steps of 700, so a line of 4096
        // bytes is also cut into a few large pieces. The length is at least 1, so the loop ends,
        // and substr shortens the last piece to what is left.
        const std::size_t length = std::uniform_int_distribution<std::size_t>(1, 9)(random) *
                                   (round % 2 == 0 ? 1 : 700);  // short reads, and reads near a line's bound
        reads.push_back(bytes.substr(pos, length));
        pos += length;
      }
      cuts.emplace_back("random cut " + std::to_string(round), reads);
    }
    for (const auto& [how, reads] : cuts) {
      bool broken = false;
      EXPECT_EQ(Parse(reads, broken), c.frames) << c.name << ", " << how;
      EXPECT_EQ(broken, c.broken) << c.name << ", " << how;
    }
  }
}

}  // namespace
}  // namespace droplet
