// The start-up device list over the fake adb: devices, labels, and the bounds that keep a hung
// device from holding the dialog shut.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "devices/device_refresh.h"
#include "tests/support/fake_tools.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

struct RefreshFixture : ::testing::Test {
  RefreshOutcome Refresh(RefreshBounds bounds = {10s, 10s}) { return RefreshDevices(devices, bounds, SystemCodePage()); }
  Strings Labels() const {
    Strings labels;
    for (const Device& device : devices) labels.push_back(device.label);
    return labels;
  }
  FakeTools tools;
  DeviceList devices;
};

TEST_F(RefreshFixture, NoDeviceAttached) {
  tools.On("adb", "devices", "out * daemon not running; starting now at tcp:5037\\n* daemon started successfully\\n"
                             "List of devices attached\\n\\n");
  Refresh();
  EXPECT_TRUE(devices.empty());
  EXPECT_EQ(tools.Calls("adb").size(), 1u);
}

TEST_F(RefreshFixture, DevicesInListOrderWhateverTheirQueriesTake) {
  tools.On("adb", "devices", "out List of devices attached\\r\\nslow\\tdevice\\r\\nquick\\tdevice\\r\\n"
                             "gone\\toffline\\r\\n");
  tools.On("adb", "-s slow shell getprop", "sleep 300\nout [ro.product.model]: [Slow]\\n[ro.build.version.sdk]: [30]\\n");
  tools.On("adb", "-s quick shell getprop", "out [ro.product.model]: [Quick]\\n");
  Refresh();
  EXPECT_EQ(Labels(), (Strings{"Slow", "Quick", "gone（离线：请重新插拔数据线）"}));
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].Property("ro.build.version.sdk"), "30");
  EXPECT_EQ(devices[2].state, "offline");
  EXPECT_EQ(tools.Calls("adb").size(), 3u);  // a device that is not ready is not asked
}

TEST_F(RefreshFixture, LabelsAreShownInTheProgramsCodePage) {
  tools.On("adb", "devices", "out List of devices attached\\nM1\\tdevice\\n");
  tools.On("adb", "-s M1 shell getprop",
           "out [ro.product.manufacturer]: [\\xe5\\xb0\\x8f\\xe7\\xb1\\xb3]\\n[ro.product.model]: [Mi 10]\\n");
  Refresh();
  EXPECT_EQ(Labels(), Strings{"小米Mi 10"});
}

TEST_F(RefreshFixture, LinesSplitAcrossReadsStayApart) {
  tools.On("adb", "devices", "out List of devices attached\\nA\\tdevice\\n\nsleep 100\nout B\\tdevice\\n");
  Refresh();
  EXPECT_EQ(Labels(), (Strings{"A", "B"}));
}

TEST_F(RefreshFixture, AHungDeviceCannotHoldTheDialogShut) {
  tools.On("adb", "devices", "out List of devices attached\\nstuck\\tdevice\\nfine\\tdevice\\nquiet\\tdevice\\n");
  tools.On("adb", "-s stuck shell getprop", "out [ro.product.model]\nhang");
  tools.On("adb", "-s fine shell getprop", "out [ro.product.model]: [Fine]\\n");
  tools.On("adb", "-s quiet shell getprop", "err error: device offline\\n");
  Refresh({10s, 1s});
  // The stuck query was given up and the other ones still ran; neither it nor the device that
  // printed nothing usable is an empty item.
  EXPECT_EQ(Labels(), (Strings{"stuck", "Fine", "quiet"}));
}

TEST_F(RefreshFixture, AdbThatIsMissingIsReported) {
  TempDir empty;
  const ScopedEnvVar path("PATH", empty.Path());
  const RefreshOutcome outcome = Refresh();
  EXPECT_EQ(outcome.listStart, StartResult::ToolNotFound);
  EXPECT_TRUE(devices.empty());
}

}  // namespace
}  // namespace droplet::test
