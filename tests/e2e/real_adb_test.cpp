// Droplet with Debian's real adb and aapt, against fake devices on loopback that record what adb
// asked of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "tests/e2e/fake_device.h"
#include "tests/support/private_adb_server.h"
#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/support/whole_file.h"
#include "tests/support/wait_until.h"
#include "tests/ui/recording_view.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr std::chrono::seconds kOperationBound{60};

// Item k of the device box stands for device k: the label each listed serial got.
std::map<std::string, std::string> LabelsBySerial(const CDropletDlg& dialog, RecordingView& view) {
  std::map<std::string, std::string> labels;
  const std::vector<std::string> items = view.Devices();
  const DeviceList devices = dialog.Devices();
  for (std::size_t i = 0; i < items.size() && i < devices.size(); ++i) labels[devices[i].serial] = items[i];
  return labels;
}

std::vector<std::string> OpenedServices(const FakeDevice& device) {
  std::vector<std::string> opened;
  for (const std::string& event : device.Events()) {
    if (event.rfind("open ", 0) == 0) opened.push_back(event.substr(5));
  }
  return opened;
}

class RealAdbTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(server_.Stop()) << "the adb server on port " << server_.Port() << " stayed"; }

  PrivateAdbServer server_;
};

TEST_F(RealAdbTest, ListsTheReadyDeviceByManufacturerAndModelAndTheOtherBySerialAndState) {
  FakeDevice ready({.manufacturer = "Xiaomi", .model = "Redmi Note 12"});
  FakeDevice locked({.unauthorized = true});
  ASSERT_TRUE(server_.Attach(ready.Serial(), "device"));
  ASSERT_TRUE(server_.Attach(locked.Serial(), "unauthorized"));

  RecordingView view;
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();

  EXPECT_EQ(LabelsBySerial(dialog, view), (std::map<std::string, std::string>{
                                               {ready.Serial(), "XiaomiRedmi Note 12"},
                                               {locked.Serial(), locked.Serial() + "（未授权：请在手机上允许 USB 调试）"},
                                           }));
  EXPECT_EQ(view.Devices().size(), 2u);
  // The ready one is chosen, wherever adb lists it: an install on the other could only fail.
  const int selected = view.SelectedDevice();
  ASSERT_TRUE(selected == 0 || selected == 1) << selected;
  EXPECT_EQ(dialog.Devices()[static_cast<std::size_t>(selected)].serial, ready.Serial());
  // Only the ready device is asked for its properties; the other one never got past the key check.
  EXPECT_THAT(OpenedServices(ready), ElementsAre("shell:getprop"));
  EXPECT_THAT(locked.Events(), IsEmpty());
}

TEST_F(RealAdbTest, InstallsTheDroppedApkAndUninstallsItByItsOwnPackageName) {
  FakeDevice device({});
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TempDir dir;
  const std::string apk = BuildTestApk(dir.Path(), "hello", "com.droplet.e2e.hello");
  const std::string bytes = ReadWholeFile(apk);

  RecordingView view;
  view.AlwaysAnswer(true);  // the uninstall question
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();

  dialog.OnDropFiles(apk);
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  EXPECT_EQ(dialog.LastPackage(), "com.droplet.e2e.hello");
  EXPECT_THAT(view.LatestLog(), StartsWith("应用：（没有名称）\n包名：com.droplet.e2e.hello\n"));
  EXPECT_THAT(view.LatestLog(), HasSubstr("\n\npackage: name='com.droplet.e2e.hello'"));

  dialog.OnInstallClicked();
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  EXPECT_EQ(view.LatestLog(), "安装成功：com.droplet.e2e.hello → DropletFake Device\n\nPerforming Streamed Install\nSuccess");
  EXPECT_EQ(device.InstalledBytes(1), bytes) << "the device did not receive the APK's exact bytes";

  dialog.OnUninstallClicked();
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  EXPECT_EQ(view.LatestLog(), "卸载成功：com.droplet.e2e.hello → DropletFake Device\n\nSuccess");

  // The device no longer has it, and says so through adb.
  dialog.OnUninstallClicked();
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  EXPECT_THAT(view.LatestLog(), StartsWith("卸载失败："));
  EXPECT_THAT(view.LatestLog(), EndsWith("\n\nFailure [not installed for 0]"));

  const std::string uninstall = "shell:cmd package 'uninstall' 'com.droplet.e2e.hello'";
  EXPECT_THAT(OpenedServices(device),
              ElementsAre("shell:getprop", "exec:cmd package 'install' -S " + std::to_string(bytes.size()),
                          uninstall, uninstall));
  EXPECT_THAT(view.Messages(), IsEmpty());
}

TEST_F(RealAdbTest, UninstallsByThePackageNameOfAnApkTypedInWithoutInspectingItFirst) {
  FakeDevice device({});
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TempDir dir;
  const std::string apk = BuildTestApk(dir.Path(), "typed", "org.example.typed_in");

  RecordingView view;
  view.AlwaysAnswer(true);  // the uninstall question
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();
  view.SetPathText(apk);

  dialog.OnUninstallClicked();
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  EXPECT_THAT(view.LatestLog(), EndsWith("\n\nFailure [not installed for 0]"));
  EXPECT_THAT(device.Events(), ElementsAre("open shell:getprop",
                                           "open shell:cmd package 'uninstall' 'org.example.typed_in'",
                                           "uninstall org.example.typed_in"));
}

// The dialog over the attached devices, with a newly built APK typed into its path box.
struct TypedApk {
  TypedApk(const std::string& name, const std::string& package) : apk(BuildTestApk(dir.Path(), name, package)) {
    dialog.OnInitDialog();
    view.SetPathText(apk);
  }
  // Presses "安装" with these answers ready for the questions, and waits for the operations' end.
  void Install(std::initializer_list<bool> answers) {
    view.Answer(answers);
    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, kOperationBound));
  }
  TempDir dir;
  const std::string apk;
  RecordingView view;
  CDropletDlg dialog{view, ScriptedDeviceOptions()};
  const ClosesFirst closing{view};
};

TEST_F(RealAdbTest, ADowngradeIsExplainedAndYesInstallsWithMinusD) {
  FakeDevice device({.installFailure = "INSTALL_FAILED_VERSION_DOWNGRADE"});
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TypedApk typed("older", "com.droplet.e2e.older");
  typed.Install({false});
  const std::string log = typed.view.LatestLog();
  EXPECT_EQ(log.substr(0, log.find('\n')),
            "安装失败：设备上已安装更高版本，不能装回旧版本。（INSTALL_FAILED_VERSION_DOWNGRADE）");
  // adb's own output after a blank line, whole (its two streams in either order).
  EXPECT_THAT(log, HasSubstr("\n\n"));
  EXPECT_THAT(log.substr(log.find("\n\n")),
              HasSubstr("adb: failed to install " + typed.apk + ": Failure [INSTALL_FAILED_VERSION_DOWNGRADE]"));
  ASSERT_EQ(typed.view.Questions().size(), 1u);
  EXPECT_EQ(typed.view.Questions()[0].text, "设备上已安装更高版本。允许降级安装？（保留应用数据）");

  typed.Install({true});
  // Typed in, never inspected: the file stands for the app.
  EXPECT_THAT(typed.view.LatestLog(), StartsWith("安装成功：older.apk → DropletFake Device\n\n"));
  std::vector<std::string> installs;
  for (const std::string& service : OpenedServices(device)) {
    if (service.find("'install'") != std::string::npos) installs.push_back(service);
  }
  ASSERT_EQ(installs.size(), 3u);
  EXPECT_THAT(installs[2], HasSubstr("'install' '-d' -S ")) << installs[2];
  EXPECT_THAT(typed.view.Messages(), IsEmpty());
}

TEST_F(RealAdbTest, AXiaomiThatRefusesUsbInstallsIsToldWhichSwitchToTurnOn) {
  FakeDevice device(
      {.manufacturer = "Xiaomi", .model = "Redmi Note 12", .installFailure = "INSTALL_FAILED_USER_RESTRICTED"});
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TypedApk typed("blocked", "com.droplet.e2e.blocked");
  typed.Install({});
  const std::string log = typed.view.LatestLog();
  EXPECT_THAT(log, StartsWith("安装失败：设备不允许通过 USB 安装应用。（INSTALL_FAILED_USER_RESTRICTED）"));
  EXPECT_THAT(log.substr(0, log.find("\n\n")), HasSubstr("“USB安装”"));
  EXPECT_THAT(typed.view.Questions(), IsEmpty());
}

TEST_F(RealAdbTest, TheListFollowsConnectAllowDisconnectAndAServerRestart) {
  FakeDevice first({.manufacturer = "Xiaomi", .model = "Mi 9"});
  FakeDevice second({.manufacturer = "Acme", .model = "X1"});
  FakeDevice locked({.manufacturer = "Locked", .model = "L1", .unauthorized = true, .allowLater = true});
  ASSERT_TRUE(server_.Attach(first.Serial(), "device"));

  RecordingView view;
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();
  using Labels = std::map<std::string, std::string>;
  const auto labelsBecome = [&](const Labels& expected) -> ::testing::AssertionResult {
    const bool became = WaitUntil(
        [&] {
          // With two ready devices or more, the box ends with the item for all of them.
          const auto ready = std::count_if(expected.begin(), expected.end(),
                                           [](const auto& device) { return device.second.find("（") == std::string::npos; });
          return LabelsBySerial(dialog, view) == expected && view.Devices().size() == expected.size() + (ready >= 2);
        },
        30s);
    if (became) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the device box shows " << ::testing::PrintToString(view.Devices()) << "; adb lists";
    for (const FakeDevice* device : {&first, &second, &locked}) {
      failure << " " << device->Serial() << ": " << server_.StateOf(device->Serial()).value_or("-");
    }
    return failure;
  };
  ASSERT_TRUE(labelsBecome({{first.Serial(), "XiaomiMi 9"}}));

  ASSERT_TRUE(server_.Attach(second.Serial(), "device"));  // plugged in while the window is open
  EXPECT_TRUE(labelsBecome({{first.Serial(), "XiaomiMi 9"}, {second.Serial(), "AcmeX1"}}));
  server_.Detach(second.Serial());
  EXPECT_TRUE(labelsBecome({{first.Serial(), "XiaomiMi 9"}}));

  ASSERT_TRUE(server_.Attach(locked.Serial(), "unauthorized"));
  EXPECT_TRUE(labelsBecome({{first.Serial(), "XiaomiMi 9"},
                            {locked.Serial(), locked.Serial() + "（未授权：请在手机上允许 USB 调试）"}}));
  locked.Allow();  // the user taps "allow" on the phone
  EXPECT_TRUE(labelsBecome({{first.Serial(), "XiaomiMi 9"}, {locked.Serial(), "LockedL1"}}));

  // The server goes (killed, or replaced by another adb): the watcher starts a new one, which
  // knows no network device until they are connected again.
  ASSERT_TRUE(server_.Stop());
  EXPECT_TRUE(labelsBecome({}));
  ASSERT_TRUE(server_.Attach(first.Serial(), "device"));
  ASSERT_TRUE(server_.Attach(second.Serial(), "device"));
  EXPECT_TRUE(labelsBecome({{first.Serial(), "XiaomiMi 9"}, {second.Serial(), "AcmeX1"}}));
}

TEST_F(RealAdbTest, ADeviceThatNeverAnswersGetpropDoesNotKeepTheWindowFromOpening) {
  FakeDevice hung({.manufacturer = "Hung", .getpropHangs = true});
  FakeDevice ready({.manufacturer = "Xiaomi", .model = "Mi 9"});
  ASSERT_TRUE(server_.Attach(hung.Serial(), "device"));
  ASSERT_TRUE(server_.Attach(ready.Serial(), "device"));

  DialogOptions options = ScriptedDeviceOptions();  // the start-up waits for every query's end
  options.devicePropertiesBound = 3s;
  RecordingView view;
  CDropletDlg dialog(view, options);
  const ClosesFirst closing(view);
  dialog.OnInitDialog();

  // The hung device's query was given up (its label falls back to its serial); without the bound
  // the query would have waited for the device's own end and found no label at all.
  EXPECT_EQ(LabelsBySerial(dialog, view), (std::map<std::string, std::string>{
                                              {hung.Serial(), hung.Serial()},
                                              {ready.Serial(), "XiaomiMi 9"},
                                          }));
  EXPECT_THAT(OpenedServices(hung), ElementsAre("shell:getprop"));
}

}  // namespace
}  // namespace droplet::test
