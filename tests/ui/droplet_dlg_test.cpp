// The dialog's requests end to end over the fake adb and aapt: what the user sees (log, caption,
// message boxes, device items) and what the tools receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apk/apk_texts.h"
#include "operations/file_probe.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"
#include "tests/apk/apk_file.h"
#include "tests/apk/res_builder.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/tool_commands.h"
#include "ui/log_box_text.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scripted_tools.h"
#include "tests/support/table_rows.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/support/wait_until.h"
#include "tests/ui/recording_view.h"
#include "tools/tool_hints.h"
#include "tools/tool_locator.h"
#include "operations/install_session.h"
#include "ui/dialog_sink.h"
#include "ui/dialog_texts.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
using Cells = std::vector<std::vector<std::string>>;

constexpr const char* kTwoReadyOneUnauthorized =
    "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\nS3\\tunauthorized\\n\\n";

class DialogTest : public ::testing::Test {
 protected:
  ~DialogTest() override { view_.Close(); }
  void SetUp() override {
    tools_.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools_.On("adb", "-s S2 shell getprop", "out [ro.product.model]: [Solo]\\n");
    apk_ = dir_.WriteFile("first app.apk", "not really a zip");
    other_ = dir_.WriteFile("second.apk", "another");
  }

  CDropletDlg& Open(const std::string& startupPath = "", const std::string& listing = kTwoReadyOneUnauthorized,
                    DialogOptions options = ScriptedDeviceOptions()) {
    tools_.On("adb", "devices", listing);
    dialog_ = std::make_unique<CDropletDlg>(view_, options);
    if (!startupPath.empty()) dialog_->SetStartupPath(startupPath);
    dialog_->OnInitDialog();
    return *dialog_;
  }
  void Settle() { ASSERT_TRUE(Settled(*dialog_, 300s)); }  // a bound, not a speed goal
  void TypePath(const std::string& text) { view_.SetPathText(text); }

  FakeTools tools_;
  TempDir dir_;
  std::string apk_, other_;
  RecordingView view_;
  std::unique_ptr<CDropletDlg> dialog_;
};

TEST_F(DialogTest, AnInstallShowsItsProgressAndCancelAbandonsItsSessionOnTheDevice) {
  tools_.On("adb", "-s S9 shell getprop", "out [ro.product.model]: [Nine]\\n[ro.build.version.sdk]: [29]\\n");
  tools_.On("adb", "-s S9 shell cmd package install-create *", "out Success: created install session [5]\\n");
  tools_.On("adb", "-s S9 shell cmd package install-write *", "hang");  // takes none of its input
  tools_.On("adb", "-s S9 shell cmd package install-abandon 5", "out Success\\n");
  Open("", "out List of devices attached\\nS9\\tdevice\\n\\n");
  const std::size_t size = std::size_t{8} << 20;  // more than every buffer on the way holds
  const std::string big = dir_.WriteFile("big.apk", std::string(size, 'b'));
  TypePath(big);
  dialog_->OnInstallClicked();
  const auto sending = [&] {
    const std::vector<InstallProgress> shown = view_.Progress();
    return !shown.empty() && shown.back().phase == InstallProgress::Phase::Sending && shown.back().sent > 0;
  };
  ASSERT_TRUE(WaitUntil(sending, 300s)) << ::testing::PrintToString(tools_.Calls("adb"));
  const InstallProgress during = view_.Progress().back();
  EXPECT_EQ(during.total, size);
  EXPECT_LT(during.sent, size);
  EXPECT_EQ(ProgressText(during).rfind("正在发送：", 0), 0u) << ProgressText(during);

  dialog_->OnCancelClicked();
  Settle();
  EXPECT_EQ(view_.Text(IDC_LOG).rfind(install_session_texts::kCancelled, 0), 0u) << view_.Text(IDC_LOG);
  const std::vector<Args> calls = tools_.Calls("adb");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), (Args{"-s", "S9", "shell", "cmd", "package", "install-abandon", "5"}));
  EXPECT_EQ(view_.Progress().back().phase, InstallProgress::Phase::Idle) << "the bar stayed";
  EXPECT_TRUE(view_.Messages().empty());
}

TEST_F(DialogTest, QuittingDuringTheWriteAbandonsTheSession) {
  tools_.On("adb", "-s S9 shell getprop", "out [ro.product.model]: [Nine]\\n[ro.build.version.sdk]: [29]\\n");
  tools_.On("adb", "-s S9 shell cmd package install-create *", "out Success: created install session [6]\\n");
  tools_.On("adb", "-s S9 shell cmd package install-write *", "hang");
  tools_.On("adb", "-s S9 shell cmd package install-abandon 6", "out Success\\n");
  Open("", "out List of devices attached\\nS9\\tdevice\\n\\n");
  TypePath(dir_.WriteFile("big.apk", std::string(std::size_t{8} << 20, 'b')));
  dialog_->OnInstallClicked();
  ASSERT_TRUE(WaitUntil([&] { return !view_.Progress().empty() && view_.Progress().back().sent > 0; }, 300s));
  view_.Close();     // the window goes,
  dialog_.reset();   // and the program ends: the worker abandons the session before it is joined
  const std::vector<Args> calls = tools_.Calls("adb");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), (Args{"-s", "S9", "shell", "cmd", "package", "install-abandon", "6"}));
}

// The calls of adb on `serial` that ran the package manager's session step `step`.
bool Ran(const std::vector<Args>& calls, const std::string& serial, const std::string& step) {
  return std::any_of(calls.begin(), calls.end(), [&](const Args& call) {
    return call.size() > 5 && call[1] == serial && call[5] == step;
  });
}

// On every ready device at once: the device whose install ended before the cancel keeps it; the
// others' sessions are abandoned, and the table at the end says which devices were cancelled.
TEST_F(DialogTest, ACancelOnEveryReadyDeviceAbandonsEachSessionStillWritingAndTheTableSaysWhich) {
  const char* const serials[] = {"S7", "S8", "S9"};
  for (int i = 0; i < 3; ++i) {
    const std::string serial = serials[i];
    tools_.On("adb", "-s " + serial + " shell getprop",
              "out [ro.product.model]: [M" + serial + "]\\n[ro.build.version.sdk]: [29]\\n");
    tools_.On("adb", "-s " + serial + " shell cmd package install-create *",
              "out Success: created install session [" + std::to_string(7 + i) + "]\\n");
    tools_.On("adb", "-s " + serial + " shell cmd package install-abandon *", "out Success\\n");
  }
  tools_.On("adb", "-s S7 shell cmd package install-write *", "drain");  // takes the whole file
  tools_.On("adb", "-s S7 shell cmd package install-commit 7", "out Success\\n");
  tools_.On("adb", "-s S8 shell cmd package install-write *", "hang");
  tools_.On("adb", "-s S9 shell cmd package install-write *", "hang");
  Open("", "out List of devices attached\\nS7\\tdevice\\nS8\\tdevice\\nS9\\tdevice\\n\\n");
  TypePath(dir_.WriteFile("big.apk", std::string(std::size_t{8} << 20, 'b')));
  view_.SelectDevice(3);  // 全部就绪设备（3 台）
  dialog_->OnInstallClicked();
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<Args> calls = tools_.Calls("adb");
    return Ran(calls, "S7", "install-commit") && Ran(calls, "S8", "install-write") && Ran(calls, "S9", "install-write");
  }, 300s)) << ::testing::PrintToString(tools_.Calls("adb"));
  dialog_->OnCancelClicked();
  Settle();

  const std::vector<Args> calls = tools_.Calls("adb");
  EXPECT_FALSE(Ran(calls, "S7", "install-abandon"));
  EXPECT_TRUE(Ran(calls, "S8", "install-abandon")) << ::testing::PrintToString(calls);
  EXPECT_TRUE(Ran(calls, "S9", "install-abandon")) << ::testing::PrintToString(calls);
  EXPECT_FALSE(Ran(calls, "S8", "install-commit"));
  EXPECT_FALSE(Ran(calls, "S9", "install-commit"));
  const std::string log = view_.Text(IDC_LOG);
  const std::string cancelled = install_session_texts::kCancelled;
  EXPECT_EQ(TableCells(log, "设备"), (Cells{{"设备", "结果", "原因"},
                                           {"MS7", "成功", "—"},
                                           {"MS8", "失败", cancelled},
                                           {"MS9", "失败", cancelled}}))
      << log;
  EXPECT_EQ(view_.Progress().back().phase, InstallProgress::Phase::Idle) << "the bar stayed";
  EXPECT_TRUE(view_.Messages().empty());
}

// Several files on one device: the one being written when the user cancels and those after it are
// not installed, and the table at the end says so for each; the one before keeps its success.
TEST_F(DialogTest, ACancelAmongSeveralFilesEndsWithTheTableOfWhatWasCancelled) {
  tools_.On("adb", "-s S9 shell getprop", "out [ro.product.model]: [Nine]\\n[ro.build.version.sdk]: [29]\\n");
  tools_.On("aapt", "d badging *first.apk", "out package: name='com.example.first' versionCode='1' versionName='1'\\n");
  tools_.On("aapt", "d badging *second.apk", "out package: name='com.example.second' versionCode='1' versionName='1'\\n");
  tools_.On("aapt", "d badging *third.apk", "out package: name='com.example.third' versionCode='1' versionName='1'\\n");
  tools_.On("adb", "-s S9 shell cmd package install-create -S 1048576*", "out Success: created install session [1]\\n");
  tools_.On("adb", "-s S9 shell cmd package install-create -S 8388608*", "out Success: created install session [2]\\n");
  tools_.On("adb", "-s S9 shell cmd package install-write -S 1048576 1 *", "drain");
  tools_.On("adb", "-s S9 shell cmd package install-commit 1", "out Success\\n");
  tools_.On("adb", "-s S9 shell cmd package install-write -S 8388608 2 *", "hang");
  tools_.On("adb", "-s S9 shell cmd package install-abandon 2", "out Success\\n");
  Open("", "out List of devices attached\\nS9\\tdevice\\n\\n");
  const std::string first = dir_.WriteFile("first.apk", std::string(std::size_t{1} << 20, 'a'));
  const std::string second = dir_.WriteFile("second.apk", std::string(std::size_t{8} << 20, 'b'));
  const std::string third = dir_.WriteFile("third.apk", std::string(std::size_t{1} << 20, 'c'));
  dialog_->OnDropFiles(Args{first, second, third});
  Settle();
  dialog_->OnInstallClicked();
  const Args secondWrite{"-s", "S9", "shell", "cmd", "package", "install-write", "-S", "8388608", "2", "1.apk", "-"};
  ASSERT_TRUE(WaitUntil([&] { return tools_.Calls("adb").back() == secondWrite; }, 300s))
      << ::testing::PrintToString(tools_.Calls("adb"));
  dialog_->OnCancelClicked();
  Settle();

  const std::vector<Args> calls = tools_.Calls("adb");
  EXPECT_EQ(calls.back(), (Args{"-s", "S9", "shell", "cmd", "package", "install-abandon", "2"}));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const Args& c) { return c.size() > 5 && c[5] == "install-create"; }), 2)
      << "the file after the cancel was sent";
  const std::string log = view_.Text(IDC_LOG);
  const std::string cancelled = install_session_texts::kCancelled;
  EXPECT_EQ(TableCells(log, "文件"), (Cells{{"文件", "结果", "原因"},
                                           {"first.apk", "成功", "—"},
                                           {"second.apk", "失败", cancelled},
                                           {"third.apk", "失败", cancelled}}))
      << log;
  EXPECT_EQ(view_.Progress().back().phase, InstallProgress::Phase::Idle) << "the bar stayed";
}

TEST_F(DialogTest, ALowerVersionThanTheDevicesIsAskedAboutBeforeAnythingIsSent) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first' versionCode='191' versionName='8.0.9'\\n");
  tools_.On("adb", "-s S1 shell dumpsys package com.example.first",
            "out Packages:\\n  Package [com.example.first] (1):\\n    versionCode=192 minSdk=21\\n    versionName=8.0.10\\n");
  Open(apk_);
  Settle();
  view_.Answer({false});
  dialog_->OnInstallClicked();
  Settle();
  ASSERT_EQ(view_.Questions().size(), 1u);
  EXPECT_EQ(view_.Questions()[0].text, "设备上已安装更高版本 8.0.10（192），要安装的是较低的 8.0.9（191）。仍要安装吗？");
  EXPECT_FALSE(view_.Questions()[0].defaultYes);
  for (const Args& call : tools_.Calls("adb")) {
    EXPECT_TRUE(std::find(call.begin(), call.end(), "install") == call.end()) << "sent after No";
  }
  EXPECT_EQ(view_.LatestLog().rfind("没有安装：设备上已安装更高版本", 0), 0u) << view_.LatestLog();
}

TEST(ProgressTextTest, TheBytesSentThenTheDevicesOwnInstall) {
  InstallProgress sending{InstallProgress::Phase::Sending, 24536678, 54525952, 450};
  EXPECT_EQ(ProgressText(sending), "正在发送：45%（23.4 MB / 52.0 MB）");
  EXPECT_EQ(ProgressText({InstallProgress::Phase::Sending, 0, 0, 0}), "正在发送：0%（0.0 MB / 0.0 MB）");
  EXPECT_EQ(ProgressText({InstallProgress::Phase::Installing, 1, 1, 1000}), "设备正在安装…");
  InstallProgress late{InstallProgress::Phase::Installing, 1, 1, 1000, true};
  EXPECT_EQ(ProgressText(late), std::string("设备正在安装…") + install_session_texts::kCannotCancel);
  EXPECT_EQ(ProgressText({}), "");
}

TEST_F(DialogTest, StartupListsDevicesAndSetsTheTexts) {
  Open();
  EXPECT_EQ(view_.Devices(), (Args{"AcmeX1", "Solo", "S3（未授权：请在手机上允许 USB 调试）", "全部就绪设备（2 台）"}));
  EXPECT_EQ(view_.SelectedDevice(), 0);
  EXPECT_EQ(view_.LatestLog(), "日志");
  EXPECT_EQ(view_.Text(IDC_APK_PATH), "");  // the window shows its cue there
  Args serials;
  for (const Device& device : dialog_->Devices()) serials.push_back(device.serial);
  EXPECT_EQ(serials, (Args{"S1", "S2", "S3"}));
  // A device that is not ready is not asked for its properties.
  EXPECT_EQ(tools_.Calls("adb").size(), 3u);
  EXPECT_TRUE(view_.Messages().empty());
}

// The bound is far off: what opens the dialog is that the other device has answered and the slow
// one has taken far longer than it.
TEST_F(DialogTest, StartupDoesNotWaitForADeviceThatIsSlowToAnswer) {
  tools_.On("adb", "-s SLOW shell getprop", "await answer\nout [ro.product.model]: [Late]\\n");
  DialogOptions options;
  options.startupQueryBound = 10min;
  Open("", "out List of devices attached\\nSLOW\\tdevice\\nS1\\tdevice\\n", options);
  // The dialog opened before the slow device answered: it is shown by its serial until it does.
  ASSERT_EQ(view_.Devices().size(), 3u);
  EXPECT_EQ(view_.Devices()[0], "SLOW");
  tools_.Signal("answer");
  EXPECT_TRUE(WaitUntil([&] { return view_.Devices() == Args{"Late", "AcmeX1", "全部就绪设备（2 台）"}; }, 30s));
  EXPECT_EQ(view_.SelectedDevice(), 0);
}

TEST_F(DialogTest, TheDeviceBoxFollowsTheDevicesAndKeepsTheSelectedOneBySerial) {
  tools_.On("adb", "-s S0 shell getprop", "out [ro.product.model]: [Zero]\n");
  tools_.On("adb", "track-devices",
            TrackerFrame({"S1\tdevice", "S2\tdevice", "S3\tunauthorized"}) + "\nawait plug\n" +
                TrackerFrame({"S0\tunauthorized", "S1\tdevice", "S2\tdevice", "S3\tunauthorized"}) +
                "\nawait unplug\n" + TrackerFrame({"S0\tdevice", "S1\tdevice"}) + "\nawait replug\n" +
                TrackerFrame({"S0\tdevice", "S1\tdevice", "S2\tdevice"}) + "\nhang");
  Open();
  TypePath(apk_);
  view_.SelectDevice(1);  // Solo, S2
  const auto itemsBecome = [&](const Args& items) {
    return WaitUntil([&] { return view_.Devices() == items; }, 30s);
  };

  tools_.Signal("plug");  // a device comes first in the list: the selection moves with S2
  ASSERT_TRUE(itemsBecome({"S0（未授权：请在手机上允许 USB 调试）", "AcmeX1", "Solo", "S3（未授权：请在手机上允许 USB 调试）",
                           "全部就绪设备（2 台）"}));
  EXPECT_EQ(view_.SelectedDevice(), 2);

  tools_.Signal("unplug");  // the selected device goes: nothing is selected, and a request says why
  ASSERT_TRUE(itemsBecome({"Zero", "AcmeX1", "全部就绪设备（2 台）"}));
  EXPECT_EQ(view_.SelectedDevice(), -1);
  dialog_->OnInstallClicked();
  EXPECT_EQ(view_.Messages(), Args{"所选的设备 S2 已断开连接。请重新连接它，或在列表中选择另一台设备。"});

  tools_.Signal("replug");  // and when it comes back, it is the selected one again
  ASSERT_TRUE(itemsBecome({"Zero", "AcmeX1", "Solo", "全部就绪设备（3 台）"}));
  EXPECT_EQ(view_.SelectedDevice(), 2);
  EXPECT_EQ(tools_.Calls("aapt").size() + tools_.Calls("adb").size(), 5u);  // the listing and its queries, S0's, S2's again
}

TEST_F(DialogTest, AnInstallOnADeviceThatIsUnpluggedEndsAtOnceAndSaysSo) {
  tools_.On("adb", "-s S1 install *", "pidfile install\nhang");
  tools_.On("adb", "track-devices", "await unplug\n" + TrackerFrame({"S2\tdevice"}) + "\nhang");
  Open();
  TypePath(apk_);
  dialog_->OnInstallClicked();
  ASSERT_TRUE(WaitUntil([&] { return tools_.Pids("install").size() == 1; }, 30s));
  tools_.Signal("unplug");
  Settle();  // the install hangs until the test ends: only the unplug can end it
  EXPECT_EQ(view_.LatestLog().rfind("设备已断开：设备 S1 已不在设备列表中", 0), 0u) << view_.LatestLog();
  EXPECT_EQ(view_.Devices(), Args{"Solo"});
}

TEST_F(DialogTest, StartupPathIsInspectedAndItsPackageKept) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first' versionCode='1'\\n");
  const std::string apk = dir_.WriteFile("real app.apk", ApkBytes({.package = "com.example.first", .versionCode = 1}));
  Open(apk);
  Settle();
  EXPECT_EQ(view_.Text(IDC_APK_PATH), apk);
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk}}));
  EXPECT_EQ(view_.LatestLog(),
            "应用：（没有名称）\n包名：com.example.first\n版本：版本代码 1\n最低系统：Android 1.0（API 1）\n"
            "原生代码：无（适合任何处理器）\n" + ApkSignatureText({}) + "\n\npackage: name='com.example.first' versionCode='1'");
  EXPECT_EQ(dialog_->LastPackage(), "com.example.first");
  EXPECT_EQ(view_.Captions(), (Args{"处理中,请稍后...", "处理完成"}));
}

// " t.apk" (with its blank) is inspected, so install and uninstall act on " t.apk" too, not on
// the "t.apk" beside it. (A trailing blank would end the extension: "t.apk " is no APK file.)
TEST_F(DialogTest, InstallAndUninstallUseTheExactPathThatWasInspected) {
  dir_.WriteFile("t.apk", "another file");
  const std::string blank = dir_.WriteFile(" t.apk", "the file named");
  tools_.On("aapt", "d badging " + blank, "out package: name='com.example.blank'\\n");
  tools_.On("aapt", "d badging *", "out package: name='com.example.plain'\\n");
  tools_.On("adb", "-s S1 *", "out Success\\n");
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  Open(" t.apk");
  Settle();
  view_.AlwaysAnswer(true);  // the uninstall question
  dialog_->OnInstallClicked();
  dialog_->OnUninstallClicked();
  Settle();
  std::filesystem::current_path(saved);
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", blank}}));
  const auto calls = tools_.Calls("adb");
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], (Args{"-s", "S1", "install", blank}));
  EXPECT_EQ(calls.back(), (Args{"-s", "S1", "uninstall", "com.example.blank"}));
}

TEST_F(DialogTest, StartupPathsThatCannotBeUsed) {
  const std::string readme = dir_.WriteFile("readme.txt", "hello");
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"missing.apk", "指定文件不存在：“missing.apk”，请检查路径是否正确。"},
      {readme, "“" + readme + "”不是 APK 文件。它里面既没有 AndroidManifest.xml，也没有 APK 文件，不是应用或安装包（.apks、.xapk、.apkm、.zip）。请指定 APK 文件或安装包。"},
      {std::string(600, 'a') + ".apk", "命令行给出的文件路径过长（超过 511 字节），已忽略。"},
  };
  for (const Case& c : cases) {
    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    const ClosesFirst closing(view);
    dialog.SetStartupPath(c.path);
    dialog.OnInitDialog();
    EXPECT_TRUE(Settled(dialog, 10s));
    EXPECT_EQ(view.Messages(), Args{c.message}) << c.path;
    EXPECT_EQ(view.Icons(), std::vector<MessageIcon>{MessageIcon::None}) << c.path;
  }
  EXPECT_TRUE(tools_.Calls("aapt").empty());
}

// A worker's error comes as a box with the exclamation icon, through the window's tasks.
TEST(DialogSinkTest, AnErrorShowsWithTheExclamationIcon) {
  RecordingView view;
  DialogSink sink(view, SystemCodePage());
  sink.ShowError("操作失败：x");
  EXPECT_EQ(view.Messages(), Args{"操作失败：x"});
  EXPECT_EQ(view.Icons(), std::vector<MessageIcon>{MessageIcon::Exclamation});
}

// As a window's: a worker's tasks run on the test thread, in the test's waits, and the worker waits
// for them there.
TEST(DialogSinkTest, AWorkersTasksRunOnTheTestThreadInItsWaits) {
  RecordingView view;
  DialogSink sink(view, SystemCodePage());
  std::thread::id ranOn;
  std::jthread worker([&] {
    view.Tasks()->Call([&] { ranOn = std::this_thread::get_id(); });
    sink.SetLog("done");
  });
  EXPECT_TRUE(WaitUntil([&] { return view.LatestLog() == "done"; }, 30s));
  view.Close();  // lets the worker go should its tasks not have run
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Progress values wait for the window without holding up the tally: a newer value takes the place
// of one of its phase not shown yet, but a change of phase is shown after the value before it, so
// that the bar reaches the last sent value before "设备正在安装…".
TEST(DialogSinkTest, AProgressValueReplacesOneOfItsPhaseButNoPhaseIsSkipped) {
  using Phase = InstallProgress::Phase;
  const InstallProgress sent40{Phase::Sending, 40, 100, 400}, sent70{Phase::Sending, 70, 100, 700},
      sent100{Phase::Sending, 100, 100, 1000}, installing{Phase::Installing, 100, 100, 1000},
      late{Phase::Installing, 100, 100, 1000, true}, idle{};
  struct Case {
    const char* what;
    std::vector<std::optional<InstallProgress>> steps;  // nothing: the window runs its tasks
    std::vector<InstallProgress> shown;
  };
  const Case cases[] = {
      {"all before the window runs", {sent40, sent100, installing, late, idle, std::nullopt}, {sent100, late, idle}},
      {"the window runs between", {sent40, std::nullopt, sent70, sent100, installing, std::nullopt, idle, std::nullopt},
       {sent40, sent100, installing, idle}},
      {"a second install after the first", {sent100, installing, idle, sent40, std::nullopt}, {sent100, installing, idle, sent40}},
  };
  for (const Case& c : cases) {
    RecordingView view;
    DialogSink sink(view, SystemCodePage());
    for (const std::optional<InstallProgress>& step : c.steps) {
      if (step) sink.SetProgress(*step);
      else view.Tasks()->RunPending();
    }
    const auto texts = [](const std::vector<InstallProgress>& values) {
      std::vector<std::string> shown;
      for (const InstallProgress& value : values) shown.push_back(ProgressText(value));
      return shown;
    };
    EXPECT_EQ(texts(view.Progress()), texts(c.shown)) << c.what;
  }
}

TEST_F(DialogTest, DropInspectsTheFileAndRefusesAnOverlongPathClearly) {
  Open();
  dialog_->OnDropFiles(apk_);
  Settle();
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}}));

  const std::string longPath = std::string(MaxPathBytes(), 'x') + ".apk";
  dialog_->OnDropFiles(longPath);
  EXPECT_EQ(view_.Text(IDC_APK_PATH), longPath);
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_NE(view_.Messages()[0].find("文件路径过长"), std::string::npos);
}

// The window shows the app of the file the path box names once its inspection is done: its icon
// and label (its package without one); the robot for a file without an icon or one that cannot be
// read; nothing for a file the box no longer names by then.
TEST_F(DialogTest, AnInspectionShowsTheAppsIconAndLabelWhileThePathBoxNamesItsFile) {
  const std::string png = "\x89PNG\r\n\x1a\nan icon";
  const std::string labelled = dir_.WriteFile("labelled.apk", ApkBytes({.package = "org.example.weather", .label = "Weather", .iconPng = png}));
  const std::string unlabelled = dir_.WriteFile("unlabelled.apk", ApkBytes({.package = "org.example.bare", .iconPng = png}));
  const std::string iconless = dir_.WriteFile("iconless.apk", ApkBytes({.package = "org.example.plain", .label = "Plain"}));
  // As a chat program saves it: the core inspects a stand-in, the window names the real file.
  const std::string saved = dir_.WriteFile("Weather.apk.1", ApkBytes({.package = "org.example.saved", .label = "Saved", .iconPng = png}));
  Open();
  struct Case {
    std::string file;
    std::optional<std::string> label;  // nothing: the robot
  };
  const std::vector<Case> cases = {
      {labelled, "Weather"}, {unlabelled, "org.example.bare"}, {saved, "Saved"}, {iconless, std::nullopt}, {apk_, std::nullopt}};
  for (const Case& c : cases) {
    dialog_->OnDropFiles(c.file);
    Settle();
    const auto apps = view_.Apps();
    ASSERT_FALSE(apps.empty()) << c.file;
    ASSERT_EQ(apps.back().has_value(), c.label.has_value()) << c.file;
    if (!c.label) continue;
    EXPECT_EQ(apps.back()->label, *c.label);
    EXPECT_FALSE(apps.back()->icon.adaptive);
    EXPECT_EQ(apps.back()->icon.image.png, png);
  }
  EXPECT_EQ(view_.Apps().size(), cases.size());  // one answer for each inspection

  dialog_->OnDropFiles(labelled);
  TypePath(iconless);  // before the inspection's answer reaches the window
  Settle();
  EXPECT_EQ(view_.Apps().size(), cases.size());
}

// A typed path is taken once: on Enter, or when the focus leaves the box with a new path; what the
// box held when it was last taken (by a drop too) is not inspected again. Leaving the box tells a
// problem in the log, Enter in a message box; typed files stay in the box as typed.
TEST_F(DialogTest, ATypedPathIsInspectedOnceOnEnterOrOnLeavingTheBox) {
  Open();
  const auto inspected = [&] {
    EXPECT_TRUE(Settled(*dialog_, 300s));
    return tools_.Calls("aapt").size();
  };
  TypePath(apk_);
  dialog_->OnPathEntered();
  EXPECT_EQ(inspected(), 1u);
  dialog_->OnPathEntered();
  dialog_->OnPathBoxLeft();
  EXPECT_EQ(inspected(), 1u);
  TypePath(other_);
  dialog_->OnPathBoxLeft();
  EXPECT_EQ(inspected(), 2u);
  EXPECT_EQ(tools_.Calls("aapt").back(), (Args{"d", "badging", other_}));
  dialog_->OnDropFiles(apk_);
  dialog_->OnPathBoxLeft();
  EXPECT_EQ(inspected(), 3u);

  TypePath("  ");  // an emptied box takes nothing
  dialog_->OnPathEntered();
  dialog_->OnPathBoxLeft();
  TypePath("missing.apk");
  dialog_->OnPathBoxLeft();
  dialog_->OnPathEntered();
  EXPECT_TRUE(view_.Messages().empty());
  EXPECT_EQ(view_.LatestLog(), "指定文件不存在：“missing.apk”，请检查路径是否正确。");
  TypePath("gone.apk");
  dialog_->OnPathEntered();
  EXPECT_EQ(view_.Messages(), Args{"指定文件不存在：“gone.apk”，请检查路径是否正确。"});
  EXPECT_EQ(inspected(), 3u);

  TypePath(other_ + "\n" + apk_);
  dialog_->OnPathEntered();
  EXPECT_EQ(inspected(), 5u);
  EXPECT_EQ(view_.Text(IDC_APK_PATH), other_ + "\n" + apk_);
  // A typed folder gives its files, as a drop does.
  TypePath(dir_.Path());
  dialog_->OnPathBoxLeft();
  EXPECT_EQ(inspected(), 7u);
  EXPECT_EQ(view_.Text(IDC_APK_PATH), apk_ + "\n" + other_);
  dialog_->OnPathBoxLeft();
  EXPECT_EQ(inspected(), 7u);
}

// Ctrl+O, and a double click on the empty path box: the files chosen in the open-file dialog are
// taken as a drop of them.
TEST_F(DialogTest, TheOpenFileDialogsFilesAreTakenAsADrop) {
  Open();
  dialog_->OnOpenFiles();  // cancelled
  EXPECT_EQ(view_.FileDialogs(), 1);
  EXPECT_EQ(view_.Text(IDC_APK_PATH), "");

  view_.ChooseNext({.paths = {apk_}});
  EXPECT_TRUE(dialog_->OnPathBoxDoubleClicked());
  Settle();
  EXPECT_EQ(view_.Text(IDC_APK_PATH), apk_);
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}}));
  EXPECT_FALSE(dialog_->OnPathBoxDoubleClicked()) << "the box holds a path: the click is the box's";
  EXPECT_EQ(view_.FileDialogs(), 2);

  view_.ChooseNext({.paths = {other_, apk_}});
  dialog_->OnOpenFiles();
  dialog_->OnPathBoxLeft();
  Settle();
  EXPECT_EQ(view_.Text(IDC_APK_PATH), other_ + "\n" + apk_);
  EXPECT_EQ(tools_.Calls("aapt").size(), 3u);
  EXPECT_TRUE(view_.Messages().empty());

  view_.ChooseNext({.problem = "无法打开选择文件的窗口。"});
  dialog_->OnOpenFiles();
  EXPECT_EQ(view_.Messages(), Args{"无法打开选择文件的窗口。"});
}

TEST_F(DialogTest, InstallShowsTheWholeConvertedOutput) {
  tools_.On("adb", "-s S1 install *", "out Performing Streamed Install\\r\\n\nsleep 50\nout Success\\r\\n");
  Open();
  TypePath("  \"" + apk_ + "\"\r\n");  // as pasted from a file manager, with the line Enter added
  dialog_->OnInstallClicked();
  EXPECT_EQ(view_.Logs().at(1), "正在安装:" + apk_);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S1", "install", apk_}));
  EXPECT_EQ(view_.LatestLog(), "安装成功：first app.apk → AcmeX1\n\nPerforming Streamed Install\r\nSuccess");
  EXPECT_EQ(view_.Captions(), (Args{"处理中,请稍后...", "处理完成"}));
}

TEST_F(DialogTest, EmptyOutputSaysSo) {
  Open();
  TypePath(apk_);
  dialog_->OnInstallClicked();  // no rule: the fake adb prints nothing
  Settle();
  EXPECT_EQ(view_.LatestLog(),
            "安装失败：没有收到 adb 的成功回复（adb 的退出码为 0）。\n解决办法：请根据下面 adb 的原始输出处理。\n\n"
            "数据读取失败");
}

TEST_F(DialogTest, UninstallRunsOnceAndShowsItsWholeOutput) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first'\\n");
  tools_.On("adb", "-s S2 uninstall com.example.first", "out Success\\n");
  Open();
  dialog_->OnDropFiles(apk_);
  Settle();
  view_.SelectDevice(1);
  TypePath(apk_);
  view_.Answer({true});
  dialog_->OnUninstallClicked();
  EXPECT_EQ(view_.LatestLog(), "正在卸载:com.example.first");
  Settle();
  const auto calls = tools_.Calls("adb");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Args{"-s", "S2", "uninstall", "com.example.first"}), 1);
  EXPECT_EQ(view_.LatestLog(), "卸载成功：com.example.first → Solo\n\nSuccess");
}

TEST_F(DialogTest, UninstallRemovesThePackageOfTheFileInThePathBox) {
  tools_.On("aapt", "d badging " + apk_, "out package: name='com.example.first'\\n");
  tools_.On("aapt", "d badging " + other_, "out package: name='com.example.second'\\n");
  tools_.On("adb", "-s S1 uninstall *", "out Success\\n");
  Open();
  dialog_->OnDropFiles(apk_);
  Settle();
  TypePath(other_);  // typed by hand: never inspected
  view_.Answer({true});
  dialog_->OnUninstallClicked();
  Settle();
  EXPECT_EQ(tools_.Calls("aapt").back(), (Args{"d", "badging", other_}));
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S1", "uninstall", "com.example.second"}));
}

TEST_F(DialogTest, UninstallWithoutAPackageNameUninstallsNothing) {
  tools_.On("aapt", "d badging *", "out ERROR: dump failed because no AndroidManifest.xml found\\n");
  Open();
  TypePath(apk_);
  view_.Answer({true});
  dialog_->OnUninstallClicked();
  Settle();
  for (const Args& call : tools_.Calls("adb")) EXPECT_EQ(std::count(call.begin(), call.end(), "uninstall"), 0);
  EXPECT_NE(view_.LatestLog().find("未能从文件"), std::string::npos);
  EXPECT_NE(view_.LatestLog().find("no AndroidManifest.xml"), std::string::npos);
}

// A crafted APK's package name that adb would read as an option is refused, whether the name was
// known at the request (a message) or found by the inspection the uninstall runs first (the log).
TEST_F(DialogTest, APackageNameThatIsNoValidNameIsNeverUninstalled) {
  tools_.On("aapt", "d badging " + apk_, "out package: name='-k' versionCode='1'\\n");
  tools_.On("aapt", "d badging " + other_, "out package: name='--user' versionCode='1'\\n");
  Open();
  view_.AlwaysAnswer(true);  // the uninstall question
  dialog_->OnDropFiles(apk_);
  Settle();
  TypePath(apk_);
  dialog_->OnUninstallClicked();
  EXPECT_EQ(view_.Messages(), Args{InvalidPackageNameText("-k")});
  TypePath(other_);
  dialog_->OnUninstallClicked();
  Settle();
  EXPECT_EQ(view_.LatestLog(), InvalidPackageNameText("--user"));
  for (const Args& call : tools_.Calls("adb")) EXPECT_EQ(std::count(call.begin(), call.end(), "uninstall"), 0);
}

// Each is refused with a message and leaves the log as it was.
TEST_F(DialogTest, RequestsThatStartNothing) {
  const std::string readme = dir_.WriteFile("readme.txt", "hello");
  struct Case {
    const char* what;
    int device;
    std::string path;
    std::string messageStart;
  } cases[] = {
      {"a device that is not ready", 2, apk_, "设备 S3 尚未允许本电脑调试"},
      {"no device selected", -1, apk_, "请先选择一台安卓设备"},
      {"an empty path box", 0, "", "请指定APK文件"},
      {"a text file", 0, readme, "“" + readme + "”不是 APK 文件"},
      {"a folder", 0, dir_.Path(), "“" + dir_.Path() + "”是文件夹"},
      {"a missing file", 0, dir_.Path() + "/gone.apk", "指定文件不存在：“" + dir_.Path() + "/gone.apk”"},
  };
  Open();
  const std::size_t callsBefore = tools_.Calls("adb").size();
  const Args logsBefore = view_.Logs();
  for (const Case& c : cases) {
    view_.SelectDevice(c.device);
    TypePath(c.path);
    const std::size_t before = view_.Messages().size();
    dialog_->OnInstallClicked();
    dialog_->OnUninstallClicked();
    const Args messages = view_.Messages();
    ASSERT_EQ(messages.size(), before + 2) << c.what;
    EXPECT_EQ(messages.back().rfind(c.messageStart, 0), 0u) << c.what << ": " << messages.back();
  }
  Settle();
  EXPECT_EQ(tools_.Calls("adb").size(), callsBefore);
  EXPECT_TRUE(tools_.Calls("aapt").empty());
  EXPECT_EQ(view_.Logs(), logsBefore);
}

TEST_F(DialogTest, ARelativePathReachesTheToolsAsAnAbsoluteOne) {
  const std::string dashed = dir_.WriteFile("-r.apk", "x");
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir_.Path());
  Open();
  dialog_->OnDropFiles("-r.apk");
  TypePath("-r.apk");
  dialog_->OnInstallClicked();
  Settle();
  std::filesystem::current_path(saved);
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", dashed}}));
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S1", "install", dashed}));
  EXPECT_TRUE(view_.Messages().empty());
}

TEST_F(DialogTest, CommandLineThatDoesNotFitIsRefused) {
  const std::string longSerial(500, 's');
  Open("", "out List of devices attached\\n" + longSerial + "\\tdevice\\n");
  TypePath(apk_);
  dialog_->OnInstallClicked();
  Settle();
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_NE(view_.Messages()[0].find("命令行过长"), std::string::npos);
  EXPECT_EQ(view_.LatestLog(), "日志");
  for (const Args& call : tools_.Calls("adb")) EXPECT_NE(call.back(), apk_);
}

// A valid package name too long for any command line: the log box and the messages stay bounded,
// and the uninstall is refused before its question, which would show the whole name.
TEST_F(DialogTest, AHugePackageNameIsShownBoundedAndItsUninstallRefusedBeforeTheQuestion) {
  tools_.On("aapt", "d badging *", "out package: name='com.\nfill 100000 a\nout ' versionCode='1'\\n");
  const ScopedEnvVar tmpdir("TMPDIR", dir_.Path()), tmp("TMP", dir_.Path()), temp("TEMP", dir_.Path());
  Open();
  dialog_->OnDropFiles(apk_);
  Settle();
  EXPECT_EQ(dialog_->LastPackage().size(), 100004u);
  EXPECT_LT(view_.LatestLog().size(), kLogBoxBytes + 1024);
  TypePath(apk_);
  dialog_->OnUninstallClicked();
  EXPECT_TRUE(view_.Questions().empty());
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_NE(view_.Messages()[0].find("命令行过长"), std::string::npos);
  EXPECT_LT(view_.LatestLog().size(), kLogBoxBytes + 1024);
  for (const Args& call : tools_.Calls("adb")) EXPECT_EQ(std::count(call.begin(), call.end(), "uninstall"), 0);
}

// The queue's order over the tools' answers from a table: what each request ran, in request order.
// (The child processes' own behaviour is the process runner's, tested over the fake tools.)
TEST_F(DialogTest, BurstOfRequestsRunsEachOnceInRequestOrder) {
  const auto scripted = std::make_shared<ScriptedTools>();
  scripted->On("aapt d badging *", "package: name='com.example.burst'");
  DialogOptions options = ScriptedDeviceOptions();
  options.tools = scripted;
  Open("", kTwoReadyOneUnauthorized, options);
  view_.AlwaysAnswer(true);
  std::vector<Args> expected;
  constexpr int kRequests = 240;
  for (int i = 0; i < kRequests; ++i) {
    const std::string path = dir_.WriteFile("app" + std::to_string(i) + ".apk", "x");
    switch (i % 3) {
      case 0:
        dialog_->OnDropFiles(path);
        expected.push_back({"aapt", "d", "badging", path});
        break;
      case 1:
        view_.SelectDevice(i % 2);
        TypePath(path);
        dialog_->OnInstallClicked();
        expected.push_back({"adb", "-s", i % 2 ? "S2" : "S1", "install", path});
        break;
      default:
        view_.SelectDevice(i % 2);
        TypePath(path);  // not inspected yet: inspected first, in its turn
        dialog_->OnUninstallClicked();
        expected.push_back({"aapt", "d", "badging", path});
        expected.push_back({"adb", "-s", i % 2 ? "S2" : "S1", "uninstall", "com.example.burst"});
        break;
    }
  }
  Settle();
  EXPECT_EQ(scripted->Calls(), expected) << "messages shown: " << ::testing::PrintToString(view_.Messages());
  EXPECT_EQ(tools_.Calls("adb").size(), 3u) << "only the start-up's listing and queries start a process";
  EXPECT_TRUE(tools_.Calls("aapt").empty());
  EXPECT_EQ(view_.Captions().size(), 2u * kRequests);
}

TEST_F(DialogTest, ClosingDuringABurstDropsWaitingOperations) {
  tools_.On("aapt", "d badging *", "hang");
  Open();
  for (int i = 0; i < 20; ++i) dialog_->OnDropFiles(dir_.WriteFile("slow" + std::to_string(i) + ".apk", "x"));
  ASSERT_TRUE(WaitUntil([&] { return !tools_.Calls("aapt").empty(); }, 30s));
  view_.Close();  // as the window goes
  dialog_.reset();  // the first inspection runs (its tool never ends by itself); the others are dropped
  // The worker has been joined: whatever it started has started.
  EXPECT_EQ(tools_.Calls("aapt").size(), 1u);
}

TEST_F(DialogTest, UninstallAsksFirstNamingTheDeviceAndTheApp) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first'\\n");
  tools_.On("adb", "-s S1 uninstall *", "out Success\\n");
  Open();
  dialog_->OnDropFiles(apk_);
  Settle();
  TypePath(apk_);
  view_.Answer({false});
  dialog_->OnUninstallClicked();
  Settle();
  EXPECT_EQ(tools_.Calls("adb").size(), 3u);  // the start-up queries only
  EXPECT_EQ(view_.LatestLog(), "已取消卸载，设备上的应用没有改动。");

  TypePath(other_);  // not inspected yet: the question names the file
  view_.Answer({true});
  dialog_->OnUninstallClicked();
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S1", "uninstall", "com.example.first"}));
  const auto questions = view_.Questions();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].text, "确定要从 AcmeX1 卸载 com.example.first 吗？该应用在设备上的数据将被删除。");
  EXPECT_FALSE(questions[0].defaultYes);
  EXPECT_EQ(questions[1].text, "确定要从 AcmeX1 卸载 " + other_ + " 吗？该应用在设备上的数据将被删除。");
}

// The question names an app by its label and package where the label is known, set off by its own
// full-width marks; a package or a file alone by spaces.
TEST(UninstallQuestionText, NamesTheAppsByLabelAndPackage) {
  const std::string data = "该应用在设备上的数据将被删除。";
  EXPECT_EQ(UninstallQuestion("D", "com.a"), "确定要从 D 卸载 com.a 吗？" + data);
  EXPECT_EQ(UninstallQuestion("D", "/x/a.apk"), "确定要从 D 卸载 /x/a.apk 吗？" + data);
  EXPECT_EQ(UninstallQuestion("D", AppName("天气预报", "com.example.weather")),
            "确定要从 D 卸载“天气预报”（com.example.weather）吗？" + data);
  EXPECT_EQ(UninstallAppsQuestion("D", {"com.a", AppName("游戏", "com.b")}),
            "确定要从 D 卸载 com.a、“游戏”（com.b）这 2 个应用吗？这些应用在设备上的数据将被删除。");
  EXPECT_EQ(UninstallAppsQuestion("D", {AppName("游戏", "com.b"), "com.a"}),
            "确定要从 D 卸载“游戏”（com.b）、com.a 这 2 个应用吗？这些应用在设备上的数据将被删除。");
}

TEST_F(DialogTest, ClosingAsksOnlyWhileOperationsRunOrWait) {
  tools_.On("adb", "-s S1 install *", "await installed\nout Success\\n");
  Open();
  EXPECT_TRUE(dialog_->ConfirmClose());  // nothing runs: no question
  TypePath(apk_);
  dialog_->OnInstallClicked();
  TypePath(other_);
  dialog_->OnInstallClicked();
  view_.Answer({false, true});
  EXPECT_FALSE(dialog_->ConfirmClose());
  EXPECT_TRUE(dialog_->ConfirmClose());
  const auto questions = view_.Questions();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].text,
            "还有 2 项操作未完成。退出后正在进行的操作仍会在后台完成，等待中的操作将被取消。确定退出吗？");
  EXPECT_FALSE(questions[0].defaultYes);
  tools_.Signal("installed");
  Settle();
  EXPECT_TRUE(dialog_->ConfirmClose());
  EXPECT_EQ(view_.Questions().size(), 2u);
}

// Only a repeat within the system's double-click time is a double click; two deliberate presses
// run two installs, even while the first still runs.
TEST_F(DialogTest, ARepeatIsDroppedOnlyWithinTheDoubleClickTime) {
  tools_.On("adb", "-s S1 install *", "await installed\nout Success\\n");
  auto now = std::chrono::steady_clock::time_point();
  DialogOptions options = ScriptedDeviceOptions();
  options.doubleClickTime = 400ms;
  options.clock = [&now] { return now; };
  Open("", kTwoReadyOneUnauthorized, options);
  TypePath(apk_);
  dialog_->OnInstallClicked();
  now += 400ms;  // the second click of a double click
  dialog_->OnInstallClicked();
  // The dropped click says so in a part of its own, the request's line below it.
  EXPECT_EQ(view_.Text(IDC_LOG),
            std::string(kRepeatedRequestDroppedText) + "\n\n" + kLogRule + "\n" + "正在安装:" + apk_);
  now += 401ms;  // a second press, while the first install runs
  dialog_->OnInstallClicked();
  tools_.Signal("installed");
  Settle();
  const auto calls = tools_.Calls("adb");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), Args{"-s", "S1", "install", apk_}), 2)
      << "calls: " << ::testing::PrintToString(calls) << "\nlog: " << view_.LatestLog();
}

// Results are never lost: a request made during a run, and its result, come below what the log
// holds, a rule between.
TEST_F(DialogTest, EachResultStaysAndTheNextComesBelowARule) {
  tools_.On("adb", "-s S1 install *", "await installed\nout Success\\n");
  Open();
  const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
  TypePath(apk_);
  dialog_->OnInstallClicked();
  TypePath(other_);
  dialog_->OnInstallClicked();  // the first cannot end before the signal
  EXPECT_EQ(view_.Text(IDC_LOG), "正在安装:" + apk_ + rule + "正在安装:" + other_);
  tools_.Signal("installed");
  Settle();
  EXPECT_EQ(view_.Text(IDC_LOG),
            "安装成功：first app.apk → AcmeX1\n\nSuccess" + rule + "安装成功：second.apk → AcmeX1\n\nSuccess");
  view_.Answer({false});
  dialog_->OnUninstallClicked();  // declined: said in a part of its own
  EXPECT_EQ(view_.Text(IDC_LOG), "安装成功：first app.apk → AcmeX1\n\nSuccess" + rule +
                                     "安装成功：second.apk → AcmeX1\n\nSuccess" + rule + kUninstallDeclinedText);
}

// The view is told where the newest part begins, so that its first line is in view: the running
// operation's part (not the line of a request waiting below it), then the part just finished.
TEST_F(DialogTest, TheViewIsToldWhereTheNewestPartBegins) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first' versionCode='1'\\n");
  tools_.On("adb", "-s S1 install *", "await installed\nout Success\\n");
  Open(dir_.WriteFile("real app.apk", ApkBytes({.package = "com.example.first", .versionCode = 1})));
  Settle();
  const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
  const auto newest = [&] { return view_.Text(IDC_LOG).substr(view_.NewestParts().back()); };
  ASSERT_EQ(view_.Logs().size(), view_.NewestParts().size());
  EXPECT_EQ(view_.NewestParts().back(), 0u);  // the inspection alone
  const std::size_t inspection = view_.Text(IDC_LOG).size();
  TypePath(apk_);
  dialog_->OnInstallClicked();
  TypePath(other_);
  dialog_->OnInstallClicked();  // waits until the first has ended
  // Once the first runs, its part is the newest (until then both are lines of waiting requests).
  EXPECT_TRUE(WaitUntil([&] { return view_.NewestParts().back() == inspection + rule.size(); }, 60s));
  EXPECT_EQ(newest(), "正在安装:" + apk_ + rule + "正在安装:" + other_);
  tools_.Signal("installed");
  Settle();
  EXPECT_EQ(newest(), "安装成功：second.apk → AcmeX1\n\nSuccess");
  EXPECT_NE(view_.Text(IDC_LOG).find("安装成功：first app.apk → AcmeX1\n\nSuccess" + rule), std::string::npos);
}

// A pipe that cannot be made is told in a box with the exclamation icon, and in the log.
TEST_F(DialogTest, APipeThatCannotBeMadeShowsTheExclamationBox) {
  const auto scripted = std::make_shared<ScriptedTools>();
  scripted->NotStarted("adb -s S1 install *", StartResult::PipeFailed);
  DialogOptions options = ScriptedDeviceOptions();
  options.tools = scripted;
  Open("", kTwoReadyOneUnauthorized, options);
  TypePath(apk_);
  dialog_->OnInstallClicked();
  Settle();
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_EQ(view_.Messages()[0], "创建管道失败，未能运行 adb。请关闭一些程序后重试。");
  EXPECT_EQ(view_.Icons(), std::vector<MessageIcon>{MessageIcon::Exclamation});
  EXPECT_NE(view_.LatestLog().find("创建管道失败，未能运行 adb。"), std::string::npos) << view_.LatestLog();
}

TEST_F(DialogTest, AMissingAdbHeadsTheLogAndIsNamedByEachRequest) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first'\\n");
  TempDir onlyAapt;
  const std::filesystem::path aapt = LocateTool("aapt").value();
  std::filesystem::copy_file(aapt, std::filesystem::path(onlyAapt.Path()) / aapt.filename());
  ScopedEnvVar path("PATH", onlyAapt.Path());
  Open(dir_.WriteFile("real app.apk", ApkBytes({.package = "com.example.first"})));
  Settle();
  const std::string notice = ToolNotRunText(StartResult::ToolNotFound, "adb");
  EXPECT_EQ(notice.rfind("未找到 adb 程序（已在" + ToolSearchDescription(), 0), 0u) << notice;
  EXPECT_NE(notice.find(ToolInstallHint("adb")), std::string::npos) << notice;
  // The notice first, the inspection's summary below it.
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind(notice + "\n\n应用：（没有名称）\n包名：com.example.first\n", 0), 0u) << log;
  EXPECT_EQ(view_.Text(IDC_LOG).substr(view_.NewestParts().back()).rfind("应用：（没有名称）\n", 0), 0u);
  // Install and uninstall with no device say what is missing, not that a device is to be chosen.
  TypePath(apk_);
  dialog_->OnInstallClicked();
  dialog_->OnUninstallClicked();
  EXPECT_EQ(view_.Messages(), (Args{notice, notice}));
  EXPECT_TRUE(tools_.Calls("adb").empty());
}

// Once adb runs (it was put in place after start-up), its notice goes from the log.
TEST_F(DialogTest, TheMissingAdbNoticeGoesOnceAdbRuns) {
  const auto scripted = std::make_shared<ScriptedTools>();
  scripted->Missing("adb devices");
  tools_.On("adb", "track-devices", "await placed\n" + TrackerFrame({"S1\tdevice"}) + "\nhang");
  WatchOptions watch;
  watch.tools = scripted;
  dialog_ = std::make_unique<CDropletDlg>(view_, ScriptedDeviceOptions());
  dialog_->UseDeviceWatcher(std::make_unique<DeviceWatcher>(watch));
  dialog_->OnInitDialog();
  EXPECT_EQ(view_.LatestLog().rfind("未找到 adb 程序", 0), 0u) << view_.LatestLog();
  tools_.Signal("placed");
  EXPECT_TRUE(WaitUntil([&] { return view_.LatestLog() == "日志"; }, 30s)) << view_.LatestLog();
  EXPECT_EQ(view_.Devices().size(), 1u);
}

// adb prints UTF-8 serials, one of them ending in the byte 0x81 (a GBK lead byte) right before
// its TAB; each is offered, shown converted, and goes back to adb whole (under Wine too).
TEST_F(DialogTest, SerialsAsAdbPrintedThemReachAdbWhole) {
  const Args serials = {"\xE5\xBA\x8F\xE5\x88\x97\xE5\x8F\xB7", "\x78\xE3\x81\x81", "\xC3\xA9\x31"};  // 序列号, xぁ, é1
  Open("", "out List of devices attached\\n\\xE5\\xBA\\x8F\\xE5\\x88\\x97\\xE5\\x8F\\xB7\\tdevice\\n"
           "\\x78\\xE3\\x81\\x81\\tdevice\\n\\xC3\\xA9\\x31\\tdevice\\n");
  Args shown;
  for (const std::string& serial : serials) shown.push_back(SerialAsShown(serial, SystemCodePage()));
  shown.push_back("全部就绪设备（3 台）");
  EXPECT_EQ(view_.Devices(), shown);  // no property listing: each is shown by its serial
  for (int i = 0; i < static_cast<int>(serials.size()); ++i) {
    SCOPED_TRACE(i);
    view_.SelectDevice(i);
    TypePath(apk_);
    dialog_->OnInstallClicked();
    Settle();
    const auto calls = tools_.UnicodeCalls("adb");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (Args{"-s", serials[i], "install", apk_}));  // the temporary folder's path is ASCII
  }
  EXPECT_TRUE(view_.Messages().empty());
}

// Every ready device at once: each gets its own install, side by side; one failing does not stop
// the others. Once they end, the part begins with the overall line and a table in the order of the
// device list, then each device's part.
TEST_F(DialogTest, InstallOnAllReadyDevicesBeginsWithTheOverallLineAndATableOfVerdicts) {
  tools_.On("adb", "-s S4 shell getprop", "out [ro.product.model]: [Third]\\n");
  tools_.On("adb", "-s S1 install *", "sleep 200\nout Performing Streamed Install\\nSuccess\\n");
  tools_.On("adb", "-s S2 install *", "out Performing Streamed Install\\n\nerr adb: failed to install x: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\\n");
  tools_.On("adb", "-s S4 install *", "out Success\\n");
  Open("", "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\nS3\\toffline\\nS4\\tdevice\\n\\n");
  ASSERT_EQ(view_.Devices().back(), "全部就绪设备（3 台）");
  view_.SelectDevice(4);
  TypePath(apk_);
  dialog_->OnInstallClicked();
  Settle();

  Args installed;
  for (const Args& call : tools_.Calls("adb")) {
    if (call.size() == 4 && call[2] == "install") {
      EXPECT_EQ(call[3], apk_);
      installed.push_back(call[1]);
    }
  }
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(installed, (Args{"S1", "S2", "S4"}));
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind("在 3 台设备中，2 台安装成功，1 台失败，原因见下表；请处理后对失败的设备单独重新安装。\n设备", 0), 0u)
      << log;
  EXPECT_EQ(TableCells(log, "设备"), (Cells{{"设备", "结果", "原因"},
                                           {"AcmeX1", "成功", "—"},
                                           {"Solo", "失败", "设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"},
                                           {"Third", "成功", "—"}}))
      << log;
  // Below the table each device's part, in the same order, begins with its verdict and what to do;
  // the last one's output ends the part.
  const std::size_t first = log.find("\n\n【AcmeX1】\n安装成功：");
  const std::size_t solo = log.find("\n\n【Solo】\n安装失败：设备存储空间不足。");
  const std::size_t third = log.find("\n\n【Third】\n安装成功：");
  EXPECT_LT(log.find("\nThird "), first) << log;
  EXPECT_LT(first, solo) << log;
  EXPECT_LT(solo, third) << log;
  EXPECT_NE(third, std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("→ Third\n\nSuccess")) << log;
  EXPECT_TRUE(view_.Messages().empty());

  // Uninstall asks for one device.
  dialog_->OnUninstallClicked();
  EXPECT_EQ(view_.Messages(), (Args{"卸载时请选择一台设备（“全部就绪设备”只用于安装）。"}));
}

// On every ready device, a remedy is asked once for the devices whose failure offers it, once the
// table is shown; Yes retries it on them all as one install with its own table, or on one device as
// that device's install. Each retry's part comes below the ones before, which stay as they were.
TEST_F(DialogTest, OnAllReadyDevicesEachRemedyIsAskedOnceForItsDevices) {
  tools_.On("adb", "-s S4 shell getprop", "out [ro.product.model]: [Third]\\n");
  for (const char* serial : {"S1", "S2"}) {
    tools_.On("adb", std::string("-s ") + serial + " install -d *", "out Success\\n");
    tools_.On("adb", std::string("-s ") + serial + " install *",
              "err adb: failed to install x: Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\\n\nexit 1");
  }
  tools_.On("adb", "-s S4 install -r *", "out Success\\n");
  tools_.On("adb", "-s S4 install *", "err adb: failed to install x: Failure [INSTALL_FAILED_ALREADY_EXISTS]\\n\nexit 1");
  Open("", "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\nS4\\tdevice\\n\\n");
  view_.SelectDevice(3);  // 全部就绪设备（3 台）
  TypePath(apk_);
  view_.Answer({true, true});
  dialog_->OnInstallClicked();
  Settle();

  const auto questions = view_.Questions();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].text, "在 AcmeX1、Solo 上：设备上已安装更高版本。允许降级安装？（保留应用数据）");
  EXPECT_EQ(questions[1].text, "在 Third 上：设备上已经安装了这个应用。覆盖安装？（保留应用数据）");
  Args retried;
  for (const Args& call : tools_.Calls("adb")) {
    if (call.size() > 3 && call[2] == "install" && call[3] != apk_) retried.push_back(call[1] + " " + call[3]);
  }
  std::sort(retried.begin(), retried.end());
  EXPECT_EQ(retried, (Args{"S1 -d", "S2 -d", "S4 -r"}));
  const Args parts = view_.LogParts();
  ASSERT_EQ(parts.size(), 3u) << view_.Text(IDC_LOG);
  EXPECT_EQ(parts[0].rfind("在 3 台设备中，0 台安装成功，3 台失败，原因见下表；", 0), 0u) << parts[0];
  EXPECT_EQ(TableCells(parts[0], "设备").size(), 4u) << parts[0];
  EXPECT_NE(parts[0].find("\n\n【Third】\n安装失败："), std::string::npos) << parts[0];
  EXPECT_EQ(parts[1].rfind("已在全部 2 台设备上安装成功。\n设备", 0), 0u) << parts[1];
  EXPECT_EQ(TableCells(parts[1], "设备"), (Cells{{"设备", "结果", "原因"}, {"AcmeX1", "成功", "—"}, {"Solo", "成功", "—"}}))
      << parts[1];
  const std::string& last = parts[2];  // the retry on Third alone, queued after the others
  EXPECT_EQ(last.rfind("安装成功：", 0), 0u) << last;
  EXPECT_TRUE(last.substr(0, last.find('\n')).ends_with("→ Third")) << last;
}

// On every ready device, a problem found before the installs is asked once for the devices it
// concerns (default No); No leaves them out, and the table says why.
TEST_F(DialogTest, OnAllReadyDevicesAProblemBeforeTheInstallIsAskedOnceForItsDevices) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.first' versionCode='1'\\nsdkVersion:'26'\\n");
  for (const char* serial : {"A", "B"}) {
    tools_.On("adb", std::string("-s ") + serial + " shell getprop",
              std::string("out [ro.product.model]: [Old") + serial + "]\\n[ro.build.version.sdk]: [24]\\n");
  }
  tools_.On("adb", "-s C shell getprop", "out [ro.product.model]: [New]\\n[ro.build.version.sdk]: [30]\\n");
  tools_.On("adb", "-s C install *", "out Success\\n");
  Open("", "out List of devices attached\\nA\\tdevice\\nB\\tdevice\\nC\\tdevice\\n\\n");
  // Every device's traits are known before the install: the check asks for what they tell.
  ASSERT_TRUE(WaitUntil([&] { return view_.Devices() == Args{"OldA", "OldB", "New", "全部就绪设备（3 台）"}; }, 30s))
      << ::testing::PrintToString(view_.Devices());
  dialog_->OnDropFiles(apk_);
  Settle();
  view_.SelectDevice(3);  // 全部就绪设备（3 台）
  view_.Answer({false});
  dialog_->OnInstallClicked();
  Settle();

  const auto questions = view_.Questions();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].text.rfind("在 OldA、OldB 上：该应用需要 Android 8.0 或更高版本", 0), 0u) << questions[0].text;
  EXPECT_TRUE(questions[0].text.ends_with("仍要安装吗？")) << questions[0].text;
  EXPECT_FALSE(questions[0].defaultYes);
  Args installed;
  for (const Args& call : tools_.Calls("adb")) {
    if (call.size() > 2 && call[2] == "install") installed.push_back(call[1]);
  }
  EXPECT_EQ(installed, (Args{"C"}));
  const std::string log = view_.LatestLog();
  const Cells table = TableCells(log, "设备");
  ASSERT_EQ(table.size(), 4u) << log;
  EXPECT_EQ(table[1][1], "失败");
  EXPECT_EQ(table[1][2].rfind("没有安装：该应用需要 Android 8.0 或更高版本", 0), 0u) << log;
  EXPECT_EQ(table[3], (std::vector<std::string>{"New", "成功", "—"}));
}

// Several files at once, as a drop brings them: the path box holds them one per line; a file that
// cannot be used is named and skipped; the APKs of one app (as their inspections found) go in one
// install-multiple; each install has its verdict, one failing does not stop the others, and the
// log ends with a table.
class SeveralFilesTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    tools_.On("aapt", "d badging " + base_, "out package: name='com.example.notes' versionCode='1'\\n");
    tools_.On("aapt", "d badging " + split_,
              "out package: name='com.example.notes' versionCode='1' split='config.arm64_v8a'\\n");
    tools_.On("aapt", "d badging " + game_, "out package: name='com.example.game' versionCode='1'\\n");
  }
  // The adb calls that install or uninstall, in order.
  std::vector<Args> Operations() {
    std::vector<Args> calls;
    for (const Args& call : tools_.Calls("adb")) {
      if (call.size() > 2 && call[2] != "shell" && call[2] != "devices") calls.push_back(call);
    }
    return calls;
  }

  const std::string base_ = dir_.WriteFile("notes.apk", ApkBytes({.package = "com.example.notes", .versionCode = 1}));
  const std::string split_ =
      dir_.WriteFile("notes-arm64.apk", ApkBytes({.package = "com.example.notes", .versionCode = 1, .abis = {"arm64-v8a"}}));
  const std::string game_ = dir_.WriteFile("game.apk", ApkBytes({.package = "com.example.game", .versionCode = 1}));
  const std::string text_ = dir_.WriteFile("readme.txt", "t");
};

TEST_F(SeveralFilesTest, AreInspectedAndInstalledInTurnTheApksOfOneAppTogether) {
  tools_.On("adb", "-s S1 install-multiple *", "out Success\\n");
  tools_.On("adb", "-s S1 install *", "out adb: failed to install x: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\\n\nexit 1");
  Open();
  dialog_->OnDropFiles(Args{base_, text_, split_, game_});
  Settle();
  EXPECT_EQ(view_.Text(IDC_APK_PATH), base_ + "\n" + text_ + "\n" + split_ + "\n" + game_);
  ASSERT_EQ(view_.Messages().size(), 1u);
  const std::string skipped = view_.Messages()[0];
  EXPECT_EQ(skipped.rfind("以下文件无法使用，已跳过：\n“" + text_ + "”不是 APK 文件", 0), 0u) << skipped;
  EXPECT_TRUE(skipped.ends_with("\n其余 3 个文件照常处理。")) << skipped;
  const std::string inspected = view_.LatestLog();
  EXPECT_EQ(inspected.rfind("【1/3】" + base_ + "\n应用：（没有名称）\n包名：com.example.notes\n", 0), 0u) << inspected;
  EXPECT_NE(inspected.find("\n\n【3/3】" + game_ + "\n应用：（没有名称）\n包名：com.example.game\n"), std::string::npos) << inspected;

  dialog_->OnInstallClicked();
  Settle();
  EXPECT_EQ(Operations(), (std::vector<Args>{{"-s", "S1", "install-multiple", base_, split_}, {"-s", "S1", "install", game_}}));
  EXPECT_EQ(view_.Messages().size(), 2u);  // the text file is named again
  const std::string log = view_.LatestLog();
  // The overall line counts files; the table names them by their names, each item's part by its
  // whole paths.
  EXPECT_EQ(log.rfind("在 3 个文件中，2 个安装成功，1 个失败，原因见下表；请处理后对失败的文件单独重新安装。\n文件", 0), 0u)
      << log;
  EXPECT_EQ(TableCells(log, "文件"),
            (Cells{{"文件", "结果", "原因"},
                   {"notes.apk、notes-arm64.apk", "成功", "—"},
                   {"game.apk", "失败", "设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"}}))
      << log;
  const std::size_t first = log.find("\n\n【1/2】" + base_ + "、" + split_ + "\n安装成功：");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_GT(log.find("\n\n【2/2】" + game_ + "\n安装失败：设备存储空间不足。"), first) << log;
  EXPECT_EQ(log.find(base_), first + std::string("\n\n【1/2】").size()) << "a whole path first in the item's part: " << log;
}

TEST_F(SeveralFilesTest, WithOneUsableFileLeftTheRequestIsForThatFileAlone) {
  tools_.On("adb", "-s S1 install *", "out Success\\n");
  Open();
  TypePath(text_ + "\n" + game_);
  dialog_->OnInstallClicked();
  Settle();
  EXPECT_EQ(Operations(), (std::vector<Args>{{"-s", "S1", "install", game_}}));
  EXPECT_EQ(view_.Messages().size(), 1u);
  EXPECT_EQ(view_.LatestLog().rfind("安装成功：", 0), 0u) << view_.LatestLog();
}

TEST_F(SeveralFilesTest, UninstallEachAppOnceAfterOneQuestion) {
  tools_.On("adb", "-s S1 uninstall *", "out Success\\n");
  Open();
  dialog_->OnDropFiles(Args{base_, split_, game_});
  Settle();
  view_.Answer({true});
  dialog_->OnUninstallClicked();
  Settle();
  ASSERT_EQ(view_.Questions().size(), 1u);
  EXPECT_EQ(view_.Questions()[0].text,
            "确定要从 AcmeX1 卸载 com.example.notes、com.example.game 这 2 个应用吗？这些应用在设备上的数据将被删除。");
  EXPECT_EQ(Operations(), (std::vector<Args>{{"-s", "S1", "uninstall", "com.example.notes"},
                                             {"-s", "S1", "uninstall", "com.example.game"}}));
  const std::string log = view_.LatestLog();
  EXPECT_NE(log.find("【2/3】" + split_ + "\n这个文件属于上面已处理过的应用 com.example.notes，没有再次卸载。"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.rfind("全部 3 个文件卸载成功。\n", 0), 0u) << log;
  EXPECT_EQ(TableCells(log, "文件"), (Cells{{"文件", "结果", "原因"},
                                           {"notes.apk", "成功", "—"},
                                           {"notes-arm64.apk", "成功", "—"},
                                           {"game.apk", "成功", "—"}}))
      << log;
}

TEST_F(SeveralFilesTest, OnEveryReadyDeviceEachDeviceGetsEachInstall) {
  tools_.On("adb", "-s S1 install*", "out Success\\n");
  tools_.On("adb", "-s S2 install-multiple *", "out Success\\n");
  tools_.On("adb", "-s S2 install *", "err error: device offline\\n\nexit 1");
  Open();
  dialog_->OnDropFiles(Args{base_, split_, game_});
  Settle();
  view_.SelectDevice(3);  // 全部就绪设备（2 台）
  dialog_->OnInstallClicked();
  Settle();
  std::vector<Args> operations = Operations();
  std::sort(operations.begin(), operations.end());
  EXPECT_EQ(operations, (std::vector<Args>{{"-s", "S1", "install", game_},
                                           {"-s", "S1", "install-multiple", base_, split_},
                                           {"-s", "S2", "install", game_},
                                           {"-s", "S2", "install-multiple", base_, split_}}));
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind("在 2 台设备上安装 3 个文件，共 4 项：3 项成功，1 项失败，原因见下表；请处理后对失败的项单独重新安装。\n设备", 0),
            0u)
      << log;
  const std::string notes = "notes.apk、notes-arm64.apk";
  EXPECT_EQ(TableCells(log, "设备"), (Cells{{"设备", "文件", "结果", "原因"},
                                           {"AcmeX1", notes, "成功", "—"},
                                           {"AcmeX1", "game.apk", "成功", "—"},
                                           {"Solo", notes, "成功", "—"},
                                           {"Solo", "game.apk", "失败", "设备处于离线状态（offline）。"}}))
      << log;
  EXPECT_NE(log.find("\n\n【Solo：" + game_ + "】\n安装失败："), std::string::npos) << log;
}

// With no aapt anywhere (only adb is on PATH), Droplet's own reader of the APK is the whole
// inspection: the summary, the package that uninstall removes, the checks before an install and a
// bundle's split choice; aapt's missing-tool message is shown nowhere.
class WithoutAaptTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    onlyAdb_.emplace("adb");  // the fake one
    ASSERT_FALSE(LocateTool("aapt"));
    tools_.On("adb", "-s OLD shell getprop",
              "out [ro.product.model]: [Old]\\n[ro.build.version.sdk]: [24]\\n"
              "[ro.build.version.release]: [7.0]\\n[ro.product.cpu.abilist]: [arm64-v8a,armeabi-v7a]\\n"
              "[ro.sf.lcd_density]: [420]\\n");
  }
  void ExpectNoAaptMessage() {
    EXPECT_EQ(view_.Text(IDC_LOG).find("未找到 aapt 程序"), std::string::npos) << view_.Text(IDC_LOG);
    EXPECT_EQ(view_.Text(IDC_LOG).find(ToolInstallHint("aapt")), std::string::npos) << view_.Text(IDC_LOG);
    EXPECT_TRUE(view_.Messages().empty());
  }

  std::optional<OnlyToolOnPath> onlyAdb_;
};

TEST_F(WithoutAaptTest, TheDroppedApkIsSummedUpUninstalledAndCheckedBeforeItsInstall) {
  tools_.On("adb", "-s OLD uninstall org.example.noaapt", "out Success\\n");
  const std::string apk = dir_.WriteFile(
      "reader.apk", ApkBytes({.package = "org.example.noaapt", .versionCode = 12, .versionName = "1.2",
                              .label = Utf8(u8"读取器"), .minSdk = 26, .targetSdk = 34, .abis = {"x86_64"}}));
  Open("", "out List of devices attached\\nOLD\\tdevice\\n\\n");
  dialog_->OnDropFiles(apk);
  Settle();
  EXPECT_EQ(view_.LatestLog(),
            std::string("应用：读取器\n包名：org.example.noaapt\n版本：1.2（12）\n最低系统：Android 8.0（API 26）\n"
                        "目标系统：Android 14（API 34）\n原生代码：x86_64\n") +
                ApkSignatureText({}) + "\n\n" + inspection_texts::kAaptNotNeeded);
  EXPECT_EQ(dialog_->LastPackage(), "org.example.noaapt");
  ExpectNoAaptMessage();

  view_.Answer({false});  // No to the first problem leaves the install out
  dialog_->OnInstallClicked();
  Settle();
  const auto questions = view_.Questions();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].text.rfind("该应用需要 Android 8.0 或更高版本，设备为 Android 7.0。", 0), 0u) << questions[0].text;
  const std::vector<Args> calls = tools_.Calls("adb");
  EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const Args& call) { return call.size() > 2 && call[2] == "install"; }));

  // The question and the verdict name the app by its label.
  view_.Answer({true});
  dialog_->OnUninstallClicked();
  Settle();
  ASSERT_EQ(view_.Questions().size(), 2u);
  EXPECT_EQ(view_.Questions()[1].text, "确定要从 Old 卸载“读取器”（org.example.noaapt）吗？该应用在设备上的数据将被删除。");
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "OLD", "uninstall", "org.example.noaapt"}));
  EXPECT_EQ(view_.LatestLog(), "卸载成功：“读取器”（org.example.noaapt） → Old\n\nSuccess");
}

// An APK typed in by hand and never inspected: the uninstall reads its package first.
TEST_F(WithoutAaptTest, ATypedInApkIsUninstalledByThePackageItHolds) {
  tools_.On("adb", "-s OLD uninstall org.example.typed", "out Success\\n");
  Open("", "out List of devices attached\\nOLD\\tdevice\\n\\n");
  TypePath(dir_.WriteFile("typed.apk", ApkBytes({.package = "org.example.typed"})));
  view_.AlwaysAnswer(true);
  dialog_->OnUninstallClicked();
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "OLD", "uninstall", "org.example.typed"}));
  ExpectNoAaptMessage();
}

// An APK typed in and installed at once, never inspected: its facts are read from the file before
// the install, so that the checks and the version question come as after an inspection.
TEST_F(WithoutAaptTest, ATypedInApkInstalledAtOnceIsCheckedFirst) {
  tools_.On("adb", "-s OLD shell dumpsys package org.example.typed",
            "out Packages:\\n  Package [org.example.typed] (1):\\n    versionCode=9 minSdk=21\\n    versionName=2.0\\n");
  Open("", "out List of devices attached\\nOLD\\tdevice\\n\\n");
  TypePath(dir_.WriteFile("typed.apk", ApkBytes({.package = "org.example.typed", .versionCode = 5,
                                                 .versionName = "1.5", .minSdk = 26})));
  view_.Answer({true, false});  // the system it needs: Yes; the lower version: No
  dialog_->OnInstallClicked();
  Settle();
  const auto questions = view_.Questions();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].text.rfind("该应用需要 Android 8.0 或更高版本，设备为 Android 7.0。", 0), 0u) << questions[0].text;
  EXPECT_EQ(questions[1].text, "设备上已安装更高版本 2.0（9），要安装的是较低的 1.5（5）。仍要安装吗？");
  const std::vector<Args> calls = tools_.Calls("adb");
  EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [](const Args& call) { return call.size() > 2 && call[2] == "install"; }));
  EXPECT_EQ(view_.LatestLog().rfind("没有安装：设备上已安装更高版本", 0), 0u) << view_.LatestLog();
  ExpectNoAaptMessage();
}

// A file the reader cannot read says why, and no more: aapt would have been the only other reader.
TEST_F(WithoutAaptTest, AFileTheReaderCannotReadSaysWhy) {
  Open(apk_);  // "not really a zip"
  Settle();
  EXPECT_EQ(view_.Text(IDC_LOG), ApkErrorText(ApkError::NotZip));
  EXPECT_EQ(dialog_->LastPackage(), "");
  ExpectNoAaptMessage();
}

TEST_F(WithoutAaptTest, ABundleIsInspectedByItsBaseAndItsFittingSplitsInstalled) {
  tools_.On("adb", "-s OLD install-multiple *", "out Success\\n");
  const std::string base = ApkBytes({.package = "org.example.bundle", .versionCode = 5, .minSdk = 21});
  const std::string arm = ApkBytes({.package = "org.example.bundle", .versionCode = 5, .abis = {"arm64-v8a"}});
  const std::string bundle = dir_.WriteFile(
      "app.apks", BuildZip({{"toc.pb", "toc"}, {"splits/base-master.apk", base}, {"splits/base-arm64_v8a.apk", arm},
                            {"splits/base-x86.apk", ApkBytes({.package = "org.example.bundle", .abis = {"x86"}})}}));
  Open(bundle, "out List of devices attached\\nOLD\\tdevice\\n\\n");
  Settle();
  const std::string inspected = view_.LatestLog();
  EXPECT_EQ(inspected.rfind("应用：（没有名称）\n包名：org.example.bundle\n版本：版本代码 5\n", 0), 0u) << inspected;
  // It says it is a bundle, the ABIs of its splits, and which of them the device chosen gets.
  EXPECT_NE(inspected.find("\n原生代码：arm64-v8a、x86\n安装包：.apks 捆绑包，含 3 个拆分 APK\n"
                          "适合所选设备的 APK（2 个）：splits/base-master.apk、splits/base-arm64_v8a.apk\n"),
            std::string::npos)
      << inspected;
  EXPECT_EQ(dialog_->LastPackage(), "org.example.bundle");
  dialog_->OnInstallClicked();
  Settle();
  const Args call = tools_.Calls("adb").back();
  ASSERT_EQ(call.size(), 5u) << ::testing::PrintToString(call);
  EXPECT_EQ(call[2], "install-multiple");
  EXPECT_EQ(view_.LatestLog().find("安装成功：org.example.bundle"), 0u) << view_.LatestLog();
  ExpectNoAaptMessage();
}

// Where aapt reads another package name than the reader, the log says so and aapt's is used.
TEST_F(DialogTest, APackageNameOfAaptsOtherThanTheReadersIsSaidAndUsed) {
  tools_.On("aapt", "d badging *", "out package: name='org.example.aapts' versionCode='1'\\n");
  const std::string apk = dir_.WriteFile("differs.apk", ApkBytes({.package = "org.example.readers", .versionCode = 1}));
  Open(apk);
  Settle();
  EXPECT_EQ(view_.Text(IDC_LOG),
            std::string("应用：（没有名称）\n包名：org.example.aapts\n版本：版本代码 1\n最低系统：Android 1.0（API 1）\n"
                        "原生代码：无（适合任何处理器）\n") +
                inspection_texts::PackageNamesDiffer("org.example.aapts", "org.example.readers") +
                "\n\npackage: name='org.example.aapts' versionCode='1'");
  EXPECT_EQ(dialog_->LastPackage(), "org.example.aapts");
}

// Files that are APKs or bundles by their content under other names: the tools get a stand-in with
// the kind's extension, the window shows the real name, and the stand-in goes with the operation.
class ContentKindTest : public DialogTest {
 protected:
  static constexpr char kSep = static_cast<char>(std::filesystem::path::preferred_separator);
  const std::string apkBytes_ = BuildZip({{"AndroidManifest.xml", "manifest"}, {"classes.dex", "dex"}});
  // The path each call of `tool` named last (its last argument).
  Args LastArguments(const std::string& tool, const std::string& verb) {
    Args paths;
    for (const Args& call : tools_.Calls(tool)) {
      if (std::find(call.begin(), call.end(), verb) != call.end()) paths.push_back(call.back());
    }
    return paths;
  }
};

TEST_F(ContentKindTest, AnApkUnderAnotherNameIsInspectedAndInstalledThroughAStandInThatGoesAfterwards) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.weather' versionCode='1'\\n");
  tools_.On("adb", "-s S1 install *", "out Success\\n");
  Open();
  const struct {
    const char* name;
    const char* note;  // after the quoted path
  } cases[] = {
      {"Weather.apk.1", "的名字不以 .apk 结尾，但它是 APK 文件"},
      {"Weather.apk(1)", "的名字不以 .apk 结尾，但它是 APK 文件"},
      {"Weather", "的名字不以 .apk 结尾，但它是 APK 文件"},
      // A bundle's name: adb would refuse it, and the core would unpack it.
      {"Weather.apks", "的名字是安装包（.apks）的扩展名，但它是单个 APK 文件；交给 adb 的是它以 .apk 结尾的临时替身"},
  };
  for (const auto& [name, note] : cases) {
    SCOPED_TRACE(name);
    const std::string file = dir_.WriteFile(name, apkBytes_);
    dialog_->OnDropFiles(file);
    Settle();
    dialog_->OnInstallClicked();
    Settle();
    EXPECT_EQ(view_.Text(IDC_APK_PATH), file);
    const Args inspected = LastArguments("aapt", "badging"), installed = LastArguments("adb", "install");
    ASSERT_FALSE(inspected.empty());
    ASSERT_FALSE(installed.empty());
    const std::string log = view_.Text(IDC_LOG);
    for (const std::string& standIn : {inspected.back(), installed.back()}) {
      EXPECT_TRUE(standIn.ends_with(kSep + std::string(name) + ".apk")) << standIn;
      EXPECT_NE(standIn.rfind(dir_.Path(), 0), 0u) << standIn;  // in a private folder
      EXPECT_TRUE(WaitUntil([&] { return !ProbePath(standIn); }, 30s)) << standIn;  // gone with its operation
      EXPECT_EQ(log.find(standIn), std::string::npos) << log;
    }
    EXPECT_TRUE(ProbePath(file));
    EXPECT_EQ(log.find(std::string(name) + ".apk\t"), std::string::npos) << log;
    EXPECT_NE(log.find("按内容识别：“" + file + "”" + note), std::string::npos) << log;
    EXPECT_TRUE(view_.Messages().empty()) << view_.Messages().front();

    // The uninstall reads the package through a stand-in of its own, which goes too.
    view_.AlwaysAnswer(true);
    dialog_->OnUninstallClicked();
    Settle();
    EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S1", "uninstall", "com.example.weather"}));
    const std::string uninstallStandIn = LastArguments("aapt", "badging").back();
    EXPECT_NE(uninstallStandIn, file);
    EXPECT_TRUE(WaitUntil([&] { return !ProbePath(uninstallStandIn); }, 30s));
  }
}

TEST_F(ContentKindTest, ABundleUnderAnotherNameIsUnpackedAsABundle) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.game' versionCode='1'\\n");
  tools_.On("adb", "-s S1 install-multiple *", "out Success\\n");
  const struct {
    const char* name;
    const char* note;  // after the quoted path
  } cases[] = {
      {"Game.apkm.download", "的名字不是安装包的扩展名，但它是装有 APK 的安装包（.apkm）"},
      // Named like one APK: adb install would be handed a zip of APKs.
      {"Game.apk", "的名字以 .apk 结尾，但它不是单个 APK，而是装有 APK 的安装包（.apkm）；解压用的是它的临时替身"},
  };
  Open();
  for (const auto& [name, note] : cases) {
    SCOPED_TRACE(name);
    const std::string game = dir_.WriteFile(name, BuildZip({{"base.apk", apkBytes_}, {"split_config.arm64_v8a.apk", apkBytes_}}));
    const std::size_t inspections = LastArguments("aapt", "badging").size();
    dialog_->OnDropFiles(game);
    Settle();
    const std::string summary = view_.LatestLog();
    EXPECT_NE(summary.find("按内容识别：“" + game + "”" + note), std::string::npos) << summary;
    EXPECT_NE(summary.find("安装包：.apkm 捆绑包，含 2 个拆分 APK"), std::string::npos) << summary;
    const Args inspected = LastArguments("aapt", "badging");
    ASSERT_EQ(inspected.size(), inspections + 1);
    EXPECT_TRUE(inspected.back().ends_with(kSep + std::string("base.apk"))) << inspected.back();  // the bundle's base, unpacked

    dialog_->OnInstallClicked();
    Settle();
    const Args call = tools_.Calls("adb").back();
    ASSERT_GE(call.size(), 4u) << ::testing::PrintToString(call);
    EXPECT_EQ(call[2], "install-multiple") << ::testing::PrintToString(call);
    for (std::size_t i = 3; i < call.size(); ++i) EXPECT_NE(call[i], game);
    EXPECT_EQ(view_.LatestLog().find("安装成功：" + std::string(name) + " → "), 0u) << view_.LatestLog();
  }
  for (const Args& call : tools_.Calls("adb")) {
    EXPECT_EQ(std::find(call.begin(), call.end(), "install"), call.end()) << ::testing::PrintToString(call);
  }
}

// A dropped folder gives its own APK and bundle files, by name and by content, in the order of
// their names; a folder that has none is refused and says what to do.
TEST_F(ContentKindTest, ADroppedFolderGivesItsApkFilesAndOneWithoutSaysSo) {
  tools_.On("aapt", "d badging *", "out package: name='com.example.x' versionCode='1'\\n");
  const std::string folder = dir_.Path() + kSep + "downloads";
  std::filesystem::create_directories(folder + kSep + "sub");
  TempDir scratch;
  const auto put = [&](const std::string& name, const std::string& content) {
    std::filesystem::rename(scratch.WriteFile("f", content), folder + kSep + name);
    return folder + kSep + name;
  };
  const std::string b = put("b.apk", "b"), a = put("a.apks", "a"), weather = put("Weather.apk(1)", apkBytes_);
  put("notes.txt", "n");
  put("Weather.apk.txt", "not a zip");
  put("sub" + std::string(1, kSep) + "c.apk", "c");
  Open();
  dialog_->OnDropFiles(folder);
  Settle();
  EXPECT_EQ(view_.Text(IDC_APK_PATH), weather + "\n" + a + "\n" + b);
  EXPECT_EQ(tools_.Calls("aapt").size(), 2u);  // the .apks is no zip: it says so in its turn
  EXPECT_TRUE(view_.Messages().empty());

  const std::string empty = dir_.Path() + kSep + "empty";
  std::filesystem::create_directories(empty + kSep + "sub");
  std::filesystem::copy_file(b, empty + kSep + "sub" + kSep + "b.apk");
  std::filesystem::copy_file(folder + kSep + "notes.txt", empty + kSep + "notes.txt");
  const std::size_t calls = tools_.Calls("aapt").size();
  dialog_->OnDropFiles(empty);
  Settle();
  EXPECT_EQ(view_.Messages(),
            Args{"文件夹“" + empty +
                 "”里没有 APK 文件。本程序只看文件夹里直接放着的 APK 文件和安装包（.apks、.xapk、.apkm、.zip），不看子文件夹；"
                 "请把 APK 文件拖进窗口，或拖入装有 APK 文件的文件夹。"});
  EXPECT_EQ(view_.Text(IDC_APK_PATH), empty);
  EXPECT_EQ(tools_.Calls("aapt").size(), calls);
}

}  // namespace
}  // namespace droplet::test
