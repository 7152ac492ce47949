// Droplet with Debian's real adb and aapt, against fake devices on loopback that record what adb
// asked of them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "apk/apk_texts.h"
#include "operations/operation_texts.h"
#include "tests/apk/apk_file.h"
#include "tests/e2e/fake_device.h"
#include "tests/support/loopback_port.h"
#include "tests/support/private_adb_server.h"
#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/support/whole_file.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/tool_locator.h"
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
using ::testing::Not;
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
  const std::string size = std::to_string(bytes.size());
  EXPECT_EQ(view.LatestLog(), "安装成功：com.droplet.e2e.hello → DropletFake Device\n\n"
                                "Success: created install session [1]\nSuccess: streamed " + size + " bytes\nSuccess");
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
              ElementsAre("shell:getprop", "shell:dumpsys package com.droplet.e2e.hello",
                          "shell:cmd package install-create -S " + size,
                          "shell:cmd package install-write -S " + size + " 1 1.apk -", "shell:cmd package install-commit 1",
                          uninstall, uninstall));
  EXPECT_THAT(view.Messages(), IsEmpty());
}

// With the real adb and no aapt anywhere (PATH holds adb alone), Droplet's own reading of the APK
// carries the inspection, the check before an install, the install, the uninstall and a bundle's
// split choice.
TEST_F(RealAdbTest, WithoutAaptTheDroppedApkAndABundleAreInspectedCheckedInstalledAndUninstalled) {
  FakeDevice device({});  // Android 10 (API 29), arm64
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TempDir dir;
  const std::string apk = BuildTestApk(dir.Path(), "hello", "com.droplet.e2e.hello");  // while aapt is found
  const std::string base = ReadWholeFile(BuildTestApk(dir.Path(), "base", "com.droplet.e2e.split"));
  const std::string arm = ReadWholeFile(BuildTestApk(dir.Path(), "arm", "com.droplet.e2e.split"));
  const std::string bundle = dir.WriteFile("app.apks", BuildZip({{"toc.pb", "toc"},
                                                                 {"splits/base-master.apk", base},
                                                                 {"splits/base-x86.apk", "not for this device"},
                                                                 {"splits/base-arm64_v8a.apk", arm}}));
  const std::string newer = dir.WriteFile("newer.apk", ApkBytes({.package = "com.droplet.e2e.newer", .minSdk = 33}));
  const OnlyToolOnPath onlyAdb("adb");  // Debian's
  ASSERT_FALSE(LocateTool("aapt"));

  RecordingView view;
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();
  const auto run = [&](auto request) {
    request();
    ASSERT_TRUE(Settled(dialog, kOperationBound));
  };

  run([&] { dialog.OnDropFiles(apk); });
  EXPECT_EQ(view.LatestLog(), std::string("应用：（没有名称）\n包名：com.droplet.e2e.hello\n版本：（没有版本号）\n"
                                            "最低系统：Android 1.0（API 1）\n原生代码：无（适合任何处理器）\n") +
                                    ApkSignatureText({}) + "\n\n" + inspection_texts::kAaptNotNeeded);
  run([&] { dialog.OnInstallClicked(); });
  EXPECT_THAT(view.LatestLog(), StartsWith("安装成功：com.droplet.e2e.hello → DropletFake Device\n"));
  view.AlwaysAnswer(true);  // the uninstall question
  run([&] { dialog.OnUninstallClicked(); });
  EXPECT_EQ(view.LatestLog(), "卸载成功：com.droplet.e2e.hello → DropletFake Device\n\nSuccess");

  view.Answer({false});  // the app needs a newer Android: not installed
  run([&] { dialog.OnDropFiles(newer); });
  run([&] { dialog.OnInstallClicked(); });
  EXPECT_THAT(view.Questions().back().text, StartsWith("该应用需要 Android 13 或更高版本，设备为 Android 10。"));
  EXPECT_THAT(view.LatestLog(), StartsWith("没有安装：该应用需要 Android 13"));

  run([&] { dialog.OnDropFiles(bundle); });
  EXPECT_EQ(dialog.LastPackage(), "com.droplet.e2e.split");
  EXPECT_THAT(view.LatestLog(), StartsWith("应用：（没有名称）\n包名：com.droplet.e2e.split\n"));
  run([&] { dialog.OnInstallClicked(); });
  EXPECT_THAT(view.LatestLog(), HasSubstr("splits/base-master.apk、splits/base-arm64_v8a.apk"));
  EXPECT_THAT(view.LatestLog(), HasSubstr("Success"));

  std::vector<std::string> installs;
  for (const std::string& event : device.Events()) {
    if (event.rfind("install", 0) == 0 || event.rfind("uninstall", 0) == 0) installs.push_back(event.substr(0, event.find(' ')));
  }
  // Both installs through the package manager's session (the fake device is Android 7 or later).
  EXPECT_THAT(installs, ElementsAre("install-create", "install-write", "install-commit", "uninstall", "install-create",
                                    "install-write", "install-write", "install-commit"))
      << ::testing::PrintToString(device.Events());
  EXPECT_THAT(view.Messages(), IsEmpty());
}

// The private folders this process has now (the stand-ins' among them).
std::vector<std::string> OwnPrivateFolders() {
  const char* base = std::getenv("TMPDIR");
  const std::string prefix = "droplet-bundle-" + std::to_string(::getpid()) + "-";
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(base && *base ? base : "/tmp")) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) folders.push_back(entry.path().string());
  }
  return folders;
}

// Names a chat program or a browser gives a received APK: adb is handed a stand-in whose name ends
// in .apk, the device gets the file's exact bytes, and the stand-in is gone afterwards.
TEST_F(RealAdbTest, AnApkSavedUnderAnotherNameIsInstalledThroughAStandInThatGoesAfterwards) {
  FakeDevice device({});
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TempDir dir;
  RecordingView view;
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();
  const std::vector<std::string> before = OwnPrivateFolders();
  int installs = 0;
  const struct {
    std::string name;
    std::string note;  // after the quoted path
  } cases[] = {
      {"Weather.apk.1", "的名字不以 .apk 结尾，但它是 APK 文件"},
      {"Weather.apk(1)", "的名字不以 .apk 结尾，但它是 APK 文件"},
      {"Weather", "的名字不以 .apk 结尾，但它是 APK 文件"},
      {"Weather.apks", "的名字是安装包（.apks）的扩展名，但它是单个 APK 文件"},
  };
  for (const auto& [name, note] : cases) {
    SCOPED_TRACE(name);
    const std::string package = "com.droplet.e2e.weather" + std::to_string(installs);
    const std::string built = BuildTestApk(dir.Path(), "built", package);
    const std::string file = dir.Path() + "/" + name;
    std::filesystem::rename(built, file);
    const std::string bytes = ReadWholeFile(file);

    dialog.OnDropFiles(file);
    ASSERT_TRUE(Settled(dialog, kOperationBound));
    EXPECT_EQ(dialog.LastPackage(), package);
    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, kOperationBound));
    const std::string log = view.LatestLog();
    // The install's stand-in is not the inspected one (that went with the inspection): its facts
    // are read from it again, and the verdict names the app.
    EXPECT_THAT(log, StartsWith("安装成功：" + package + " → DropletFake Device\n\nSuccess: created install session ["));
    EXPECT_THAT(log, HasSubstr("按内容识别：“" + file + "”" + note));
    EXPECT_THAT(log, Not(HasSubstr("droplet-bundle-")));
    EXPECT_EQ(device.InstalledBytes(++installs), bytes) << "the device did not receive the APK's exact bytes";
    EXPECT_TRUE(WaitUntil([&] { return OwnPrivateFolders() == before; }, 30s)) << "a stand-in stayed";
    EXPECT_EQ(ReadWholeFile(file), bytes);  // the file itself is left as it was
  }
  EXPECT_THAT(view.Messages(), IsEmpty());
}

// A bundle named like one APK is unpacked as the bundle it is: its summary says so, the device gets
// the splits that fit it in one session (never the zip itself), and the stand-in is gone afterwards.
TEST_F(RealAdbTest, ABundleNamedLikeOneApkIsInstalledAsABundle) {
  FakeDevice device({});
  ASSERT_TRUE(server_.Attach(device.Serial(), "device"));
  TempDir dir;
  const std::string base = ReadWholeFile(BuildTestApk(dir.Path(), "base", "com.droplet.e2e.weather_bundle"));
  const std::string arm = ReadWholeFile(BuildTestApk(dir.Path(), "arm", "com.droplet.e2e.weather_bundle"));
  const std::string file = dir.WriteFile(
      "Weather.apk", BuildZip({{"toc.pb", "toc"}, {"splits/base-master.apk", base}, {"splits/base-arm64_v8a.apk", arm},
                               {"splits/base-x86.apk", "not for this device"}}));
  RecordingView view;
  CDropletDlg dialog(view, ScriptedDeviceOptions());
  const ClosesFirst closing(view);
  dialog.OnInitDialog();
  const std::vector<std::string> before = OwnPrivateFolders();

  dialog.OnDropFiles(file);
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  EXPECT_EQ(dialog.LastPackage(), "com.droplet.e2e.weather_bundle");
  const std::string summary = view.LatestLog();
  EXPECT_THAT(summary, HasSubstr("安装包：.apks 捆绑包，含 3 个拆分 APK\n"));
  EXPECT_THAT(summary, HasSubstr("按内容识别：“" + file + "”的名字以 .apk 结尾，但它不是单个 APK，而是装有 APK 的安装包（.apks）"));
  dialog.OnInstallClicked();
  ASSERT_TRUE(Settled(dialog, kOperationBound));
  const std::string log = view.LatestLog();
  // The app named by its package (the test APK has no label), as for an inspected file.
  EXPECT_THAT(log, StartsWith("安装成功：com.droplet.e2e.weather_bundle → DropletFake Device\n")) << log;
  EXPECT_THAT(log, Not(HasSubstr("droplet-bundle-")));
  std::vector<std::string> steps;
  for (const std::string& event : device.Events()) {
    if (event.rfind("install", 0) == 0) steps.push_back(event.substr(0, event.rfind(' ')));
  }
  EXPECT_THAT(steps, ElementsAre(StartsWith("install-create"), "install-write 1 1.apk " + std::to_string(base.size()),
                                 "install-write 1 2.apk " + std::to_string(arm.size()), "install-commit"))
      << ::testing::PrintToString(device.Events());
  EXPECT_EQ(device.InstalledBytes(1), base);
  EXPECT_EQ(device.InstalledBytes(2), arm);
  EXPECT_TRUE(WaitUntil([&] { return OwnPrivateFolders() == before; }, 30s)) << "a stand-in stayed";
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
  // The device's answers after a blank line, whole: the commit refused.
  EXPECT_THAT(log, HasSubstr("\n\n"));
  EXPECT_THAT(log.substr(log.find("\n\n")), EndsWith("\nFailure [INSTALL_FAILED_VERSION_DOWNGRADE]"));
  ASSERT_EQ(typed.view.Questions().size(), 1u);
  EXPECT_EQ(typed.view.Questions()[0].text, "设备上已安装更高版本。允许降级安装？（保留应用数据）");

  typed.Install({true});
  // Typed in, never inspected: its facts were read from the file before the install.
  EXPECT_THAT(typed.view.LatestLog(), StartsWith("安装成功：com.droplet.e2e.older → DropletFake Device\n\n"));
  std::vector<std::string> installs;
  for (const std::string& service : OpenedServices(device)) {
    if (service.find("install-create") != std::string::npos) installs.push_back(service);
  }
  ASSERT_EQ(installs.size(), 3u);
  EXPECT_THAT(installs[2], EndsWith(" -d")) << installs[2];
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
  // The devices are connected to the new server once it listens: an "adb connect" while the
  // watcher's adb is still starting it would start one too, and one of the two would fail.
  ASSERT_TRUE(WaitUntil([&] { return SomethingListensOn(server_.Port()); }, 30s)) << "the watcher started no adb server";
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
