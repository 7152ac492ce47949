// The runner with Debian's real adb and aapt. Skipped only where a tool is not installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_tools.h"
#include "tests/support/private_adb_server.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"
#include "tools/tool_locator.h"
#include "devices/device_listing.h"

namespace droplet {
namespace {

using namespace std::chrono_literals;
using test::PrivateAdbServer;
using test::TempDir;

// Long bound for one tool run; the first test asserts it was not reached, since a listing cut
// short could lack the lines looked for.
constexpr auto kToolBound = 60s;

TEST(RealAdb, DevicesFromAStoppedServerListsTheHeaderAndNoDevice) {
  if (!LocateTool("adb")) GTEST_SKIP() << "adb is not installed";
  // Must stay in scope for the whole run: the listing uses it, and it is destroyed only when the
  // test returns.
  PrivateAdbServer server;  // started by the listing below
  const Capture capture = RunCommandCapture(DeviceListCommand(), kToolBound);
  ASSERT_EQ(capture.start, StartResult::Started);
  ASSERT_FALSE(capture.timedOut);
  // This line proves that the listing started the server itself, so the text parsed below holds
  // start-up messages as well as the header.
  EXPECT_NE(capture.text.find("daemon started successfully"), std::string::npos) << capture.text;

  EXPECT_NE(capture.text.find("List of devices attached"), std::string::npos) << capture.text;
  // The parser gets the whole text, so neither the daemon messages nor the header may be taken for
  // a device.
  EXPECT_TRUE(ParseDeviceListing(capture.text).empty()) << capture.text;
}

TEST(RealAapt, InspectsAnApkItBuilt) {
  if (!LocateTool("aapt")) GTEST_SKIP() << "aapt is not installed";
  TempDir dir;
  // The space and the non-ASCII characters make both runs below carry a path that must arrive as
  // one argument with its characters intact.
  std::filesystem::create_directory(dir.Path() + "/下载 files");
  const std::string manifest = dir.WriteFile("下载 files/AndroidManifest.xml",
                                             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                             "<manifest package=\"org.example.tiny\"/>\n");
  const std::string apk = dir.Path() + "/下载 files/tiny app.apk";

  // Without -I aapt needs no framework: the manifest uses none of its attributes.
  const Capture built = RunCommandCapture({"aapt", {"package", "-M", manifest, "-F", apk}}, kToolBound);
  // The file's existence decides, whatever the tool printed; without it the inspection below would
  // fail for a misleading reason.
  ASSERT_TRUE(std::filesystem::exists(apk)) << built.text;

  const Capture inspected = RunCommandCaptureUtf8(InspectCommand(apk), kToolBound);
  EXPECT_EQ(inspected.start, StartResult::Started);
  EXPECT_EQ(ParsePackageName(inspected.text, SystemCodePage()), "org.example.tiny") << inspected.text;
}

}  // namespace
}  // namespace droplet
