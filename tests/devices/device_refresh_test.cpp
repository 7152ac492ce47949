// The start-up device list over the fake adb: entries, labels, selection, and the bounds that keep
// a hung device from holding the dialog shut.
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

struct RecordingCombo : DeviceComboBox {
  void AddDevice(const std::string& label) override { items.push_back(label); }
  int DeviceCount() override { return static_cast<int>(items.size()); }
  void SelectDevice(int index) override { selected = index; }
  Strings items;
  int selected = -1;
};

struct RefreshFixture : ::testing::Test {
  RefreshOutcome Refresh(RefreshBounds bounds = {10s, 10s}) {
    return RefreshDevices(serials, states, combo, bounds, SystemCodePage());
  }
  FakeTools tools;
  Strings serials, states;
  RecordingCombo combo;
};

TEST(DeviceLabelTest, ReadyDevicesByManufacturerAndModelOthersBySerialAndState) {
  const Capture both{"[ro.product.manufacturer]: [Acme]\n[ro.product.model]: [X1]"};
  const struct {
    std::string state;
    Capture properties;
    std::string label;
  } cases[] = {
      {"device", both, "AcmeX1"},
      {"device", Capture{"[ro.product.model]: [X1]"}, "X1"},
      {"device", Capture{"[ro.product.manufacturer]: [Acme]"}, "Acme"},
      {"device", Capture{"nothing useful"}, ""},
      {"device", Capture{"", StartResult::Started, true}, "R58"},  // the query gave up
      {"unauthorized", both, "R58 unauthorized"},
      {"offline", Capture{}, "R58 offline"},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceLabel("R58", c.state, c.properties, SystemCodePage()), c.label);
}

TEST_F(RefreshFixture, NoDeviceAttached) {
  tools.On("adb", "devices", "out * daemon not running; starting now at tcp:5037\\n* daemon started successfully\\n"
                             "List of devices attached\\n\\n");
  Refresh();
  EXPECT_EQ(serials, Strings{"List of devices attached"});
  EXPECT_TRUE(combo.items.empty());
  EXPECT_EQ(combo.selected, -1);
  EXPECT_EQ(tools.Calls("adb").size(), 1u);
}

TEST_F(RefreshFixture, DevicesInListOrderWhateverTheirQueriesTake) {
  tools.On("adb", "devices", "out List of devices attached\\r\\nslow\\tdevice\\r\\nquick\\tdevice\\r\\n"
                             "gone\\toffline\\r\\n");
  tools.On("adb", "-s slow shell getprop", "sleep 300\nout [ro.product.model]: [Slow]\\n");
  tools.On("adb", "-s quick shell getprop", "out [ro.product.model]: [Quick]\\n");
  Refresh();
  EXPECT_EQ(combo.items, (Strings{"Slow", "Quick", "gone offline"}));
  EXPECT_EQ(combo.selected, 0);
  EXPECT_EQ(states, (Strings{"", "device", "device", "offline"}));
}

TEST_F(RefreshFixture, LabelsAreShownInTheProgramsCodePage) {
  tools.On("adb", "devices", "out List of devices attached\\nM1\\tdevice\\n");
  tools.On("adb", "-s M1 shell getprop",
           "out [ro.product.manufacturer]: [\\xe5\\xb0\\x8f\\xe7\\xb1\\xb3]\\n[ro.product.model]: [Mi 10]\\n");
  Refresh();
  EXPECT_EQ(combo.items, Strings{"小米Mi 10"});
}

TEST_F(RefreshFixture, LinesSplitAcrossReadsStayApart) {
  tools.On("adb", "devices", "out List of devices attached\\nA\\tdevice\\n\nsleep 100\nout B\\tdevice\\n");
  Refresh();
  EXPECT_EQ(serials, (Strings{"List of devices attached", "A", "B"}));
}

TEST_F(RefreshFixture, AHungDeviceCannotHoldTheDialogShut) {
  tools.On("adb", "devices", "out List of devices attached\\nstuck\\tdevice\\nfine\\tdevice\\n");
  tools.On("adb", "-s stuck shell getprop", "out [ro.product.model]\nhang");
  tools.On("adb", "-s fine shell getprop", "out [ro.product.model]: [Fine]\\n");
  Refresh({10s, 1s});
  // The stuck query was given up (its label falls back to the serial) and the other one still ran.
  EXPECT_EQ(combo.items, (Strings{"stuck", "Fine"}));
}

TEST_F(RefreshFixture, AdbThatIsMissingIsReported) {
  TempDir empty;
  const std::string savedPath = GetEnvVar("PATH");
  SetEnvVar("PATH", empty.Path());
  const RefreshOutcome outcome = Refresh();
  SetEnvVar("PATH", savedPath);
  EXPECT_EQ(outcome.listStart, StartResult::ToolNotFound);
  EXPECT_TRUE(serials.empty());
  EXPECT_TRUE(combo.items.empty());
}

}  // namespace
}  // namespace droplet::test
