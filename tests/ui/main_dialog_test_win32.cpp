// The real Win32 dialog in this process, over the fake adb and aapt: created from the program's
// template, driven by the messages that the shell and the user send it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "operations/install_session.h"
#include "tests/apk/apk_file.h"
#include "operations/operation_texts.h"
#include "tests/support/fake_tools.h"
#include "tests/support/png_writer.h"
#include "ui/decoration_layout.h"
#include "tests/support/line_ends.h"
#include "tests/support/table_rows.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/support/wait_until.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/message_box_watcher_win32.h"
#include "ui/handed_files.h"
#include "tools/wide_text_win32.h"
#include "ui/dialog_texts.h"
#include "ui/win32/main_dialog_win32.h"
#include "ui/win32/window_dc_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// The captions that CaptionRecorder should see, in this order, around an operation.
constexpr const char* kWaitCaption = "处理中,请稍后...";
constexpr const char* kDoneCaption = "处理完成";

// The log's latest part: what follows its last rule.
std::string LatestPart(const std::string& log) {
  const std::string rule = "\r\n\r\n" + std::string(kLogRule) + "\r\n";
  const std::size_t at = log.rfind(rule);
  return at == std::string::npos ? log : log.substr(at + rule.size());
}

class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools_.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\nS3\\tunauthorized\\n\\n");
    tools_.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [Xiaomi]\\n[ro.product.model]: [MI 9]\\n");
    tools_.On("adb", "-s S2 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools_.On("aapt", "d badging *", "out package: name='com.example.first' versionCode='1'\\nsdkVersion:'21'\\n");
    // Real APKs that Droplet's reader reads as aapt does.
    const std::string bytes = ApkBytes({.package = "com.example.first", .versionCode = 1, .minSdk = 21});
    apk_ = dir_.WriteFile("first app.apk", bytes);
    other_ = dir_.WriteFile("second.apk", bytes);
  }
  void TearDown() override { dialog_.reset(); }

  HWND Open(DialogOptions options = ScriptedDeviceOptions()) {
    dialog_ = std::make_unique<MainDialog>(GetModuleHandleA(nullptr), std::move(options));
    hwnd_ = dialog_->Create();
    EXPECT_TRUE(hwnd_);
    return hwnd_;
  }
  // Lets the workers finish, running the window tasks they hand over meanwhile.
  void Settle() {
    ASSERT_TRUE(PumpUntil([&] { return dialog_->Logic().WaitUntilIdle(0ms); }, 60s));
  }
  void Click(int id) {
    SendMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd_, id)));
  }

  FakeTools tools_;
  TempDir dir_;
  std::string apk_, other_;
  MessageBoxWatcher boxes_;
  std::unique_ptr<MainDialog> dialog_;
  HWND hwnd_ = nullptr;
};

TEST_F(MainDialogTest, OpensWithTheDevicesTextsAndIcons) {
  Open();
  // Ready devices show maker and model, the unauthorized one its serial with a hint. The last
  // entry stands for all ready devices and so counts 2, not 3.
  EXPECT_EQ(DeviceItems(hwnd_), (Args{"XiaomiMI 9", "AcmeX1", "S3（未授权：请在手机上允许 USB 调试）", "全部就绪设备（2 台）"}));
  EXPECT_EQ(SendDlgItemMessageA(hwnd_, IDC_DEVICES, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), "日志");
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), "");
  char caption[128] = {};
  GetWindowTextA(hwnd_, caption, sizeof caption);
  EXPECT_STREQ(caption, "请将APK文件拖放于此窗口");

  HICON icon = dialog_->Icon();
  ASSERT_TRUE(icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd_, WM_GETICON, ICON_BIG, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd_, WM_GETICON, ICON_SMALL, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(hwnd_, WM_QUERYDRAGICON, 0, 0)), icon);
  EXPECT_TRUE(boxes_.Seen().empty());
}

// The pixels of a control's client area that are not its background.
int InkPixels(HWND control) {
  // Paints what is still pending; otherwise the pixels of the previous text would be counted.
  UpdateWindow(control);
  RECT client{};
  GetClientRect(control, &client);
  const WindowDc dc(control);
  // The background is sampled two pixels in from the bottom right corner, so the count holds only
  // while nothing is drawn there.
  const COLORREF background = GetPixel(dc.Get(), client.right - 2, client.bottom - 2);
  int ink = 0;
  for (LONG y = 0; y < client.bottom; ++y) {
    for (LONG x = 0; x < client.right; ++x) ink += GetPixel(dc.Get(), x, y) != background;
  }
  return ink;
}

TEST_F(MainDialogTest, AnEmptyPathBoxShowsItsCueWhichIsNoText) {
  Open();
  HWND box = GetDlgItem(hwnd_, IDC_APK_PATH);
  EXPECT_GT(InkPixels(box), 20);
  // Blanks are text that draws nothing: the cue must vanish although no ink takes its place.
  SetWindowTextW(box, L"   ");
  EXPECT_EQ(InkPixels(box), 0);
  SetWindowTextW(box, L"");
  EXPECT_GT(InkPixels(box), 20);
  // With the cue showing, the path must still count as empty, so the request is refused for want
  // of a file.
  Click(IDC_INSTALL);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, "请指定APK文件");
}

// Stands outside the fixture, whose scripts would list three devices.
TEST(MainDialog, WithoutDevicesTheBoxIsEmptyAndNothingSelected) {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\n\\n");
  MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions());
  HWND hwnd = dialog.Create();
  EXPECT_TRUE(DeviceItems(hwnd).empty());
  EXPECT_EQ(dialog.View().SelectedDevice(), -1);
  EXPECT_EQ(ControlText(hwnd, IDC_LOG), "日志");
}

// With a device that is not ready first, a ready one is chosen; a label wider than the box is
// shortened in the middle in its field, and stays whole in the list and the tooltip.
TEST(MainDialog, AReadyDeviceIsChosenAndALongLabelIsShortenedInTheFieldOnly) {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\nU1\\tunauthorized\\nS1\\tdevice\\nS2\\tdevice\\n\\n");
  tools.On("adb", "-s S1 shell getprop",
           "out [ro.product.manufacturer]: [Xiaomi]\\n[ro.product.model]: [23049RAD8C]\\n"
           "[ro.product.marketname]: [Redmi Note 12 Pro+ 5G Explorer Edition]\\n");
  tools.On("adb", "-s S2 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
  MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions());
  HWND hwnd = dialog.Create();
  HWND box = GetDlgItem(hwnd, IDC_DEVICES);
  const std::string whole = "Xiaomi23049RAD8C（Redmi Note 12 Pro+ 5G Explorer Edition）";
  ASSERT_EQ(DeviceItems(hwnd).size(), 4u);
  EXPECT_EQ(DeviceItems(hwnd)[1], whole);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
  const std::string field = ControlText(hwnd, IDC_DEVICES);
  EXPECT_TRUE(field.starts_with("Xia") && field.find("…") != std::string::npos && field.ends_with("）")) << field;
  EXPECT_LT(field.size(), whole.size());
  const auto tip = [&] {
    std::string text(256, '\0');
    TTTOOLINFOA tool{sizeof tool};
    tool.hwnd = hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(box);
    tool.lpszText = text.data();
    SendMessageA(dialog.View().DeviceTip(), TTM_GETTEXTA, text.size(), reinterpret_cast<LPARAM>(&tool));
    return std::string(text.c_str());
  };
  ASSERT_NE(dialog.View().DeviceTip(), nullptr);
  EXPECT_EQ(tip(), whole);

  // The user picks another device: its label, whole since it fits.
  SendMessageA(box, CB_SETCURSEL, 2, 0);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_DEVICES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  EXPECT_TRUE(PumpUntil([&] { return tip() == "AcmeX1"; }, 10s));
  EXPECT_EQ(ControlText(hwnd, IDC_DEVICES), "AcmeX1");
  EXPECT_EQ(dialog.View().SelectedDevice(), 2);
}

TEST_F(MainDialogTest, ARealDropInspectsItsFileAndShowsTheOutputAsLines) {
  Open();
  CaptionRecorder captions(hwnd_);
  HGLOBAL drop = MakeDrop({apk_});
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  // Checked before Settle: the path is in the box as soon as the drop message returns, without
  // waiting for the inspection.
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), apk_);
  Settle();

  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}}));
  const std::string log = ControlText(hwnd_, IDC_LOG);
  EXPECT_EQ(log.rfind("应用：（没有名称）\r\n包名：com.example.first\r\n", 0), 0u) << log;
  // The tool's own output follows the first blank line, after the summary. Its line feeds have
  // become CR LF and the final one is gone.
  EXPECT_EQ(log.substr(log.find("\r\n\r\n")), "\r\n\r\npackage: name='com.example.first' versionCode='1'\r\nsdkVersion:'21'");
  EXPECT_EQ(captions.Captions(), (Args{kWaitCaption, kDoneCaption}));
  EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));  // handed back with DragFinish
  EXPECT_TRUE(boxes_.Seen().empty());
}

// After the inspection of a file with an icon the window paints the icon and label in the robot's
// place, until the path box names another file; a file whose icon cannot be drawn leaves the robot.
TEST_F(MainDialogTest, TheInspectedAppsIconShowsOnTheScreenUntilThePathChanges) {
  const std::string png = PngOf(96, 96, [](int, int y) { return y < 48 ? 0xFFFF0000u : 0xFF0000FFu; });
  const std::string weather = dir_.WriteFile("weather.apk", ApkBytes({.package = "org.example.weather", .label = "Weather", .iconPng = png}));
  const std::string broken = dir_.WriteFile("broken.apk", ApkBytes({.package = "org.example.broken", .label = "Broken",
                                                                    .iconPng = png.substr(0, png.size() / 2)}));
  Open();
  RECT corner{};
  GetWindowRect(GetDlgItem(hwnd_, IDC_ANCHOR), &corner);
  MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&corner), 1);
  const PixelRect icon = AppIconRect({corner.left, corner.top});
  const auto pixel = [&](int dy) {
    UpdateWindow(hwnd_);
    return GetPixel(WindowDc(hwnd_).Get(), icon.x + icon.width / 2, icon.y + dy);
  };
  const auto red = [](COLORREF p) { return GetRValue(p) > 200 && GetGValue(p) < 60 && GetBValue(p) < 60; };
  const auto blue = [](COLORREF p) { return GetBValue(p) > 200 && GetRValue(p) < 60 && GetGValue(p) < 60; };

  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({weather})), 0);
  Settle();
  ASSERT_TRUE(dialog_->View().App().icon);
  EXPECT_EQ(dialog_->View().App().label, L"Weather");
  EXPECT_TRUE(red(pixel(6))) << std::hex << pixel(6);
  EXPECT_TRUE(blue(pixel(icon.height - 6))) << std::hex << pixel(icon.height - 6);

  // A path pasted over the box's text: the robot again.
  HWND box = GetDlgItem(hwnd_, IDC_APK_PATH);
  SendMessageW(box, EM_SETSEL, 0, -1);
  SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"C:\\other.apk"));
  EXPECT_FALSE(dialog_->View().App().icon);
  EXPECT_FALSE(red(pixel(6)));

  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({broken})), 0);
  Settle();
  EXPECT_FALSE(dialog_->View().App().icon);
  EXPECT_FALSE(red(pixel(6)));
  EXPECT_FALSE(blue(pixel(icon.height - 6)));
}

TEST_F(MainDialogTest, ADropOfSeveralFilesPutsEachOnALineAndInspectsThemAllInOneGo) {
  Open();
  CaptionRecorder captions(hwnd_);
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apk_, other_})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), apk_ + "\r\n" + other_);
  Settle();
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}, {"d", "badging", other_}}));
  const std::string log = ControlText(hwnd_, IDC_LOG);
  EXPECT_EQ(log.rfind("【1/2】" + apk_ + "\r\n应用：（没有名称）\r\n包名：com.example.first\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("\r\n\r\n【2/2】" + other_ + "\r\npackage: name='com.example.first'"), std::string::npos) << log;
  // One pair of captions for two files: the drop is handled as a single operation.
  EXPECT_EQ(captions.Captions(), (Args{kWaitCaption, kDoneCaption}));
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(MainDialogTest, ADroppedPathLongerThanTheOldBufferArrivesWholeAndIsRefusedClearly) {
  Open();
  // The name alone passes MAX_PATH (260). No such file is written, so the refusal must be about
  // the length and not about a missing file.
  const std::string longPath = dir_.Path() + "\\" + std::string(400, 'x') + ".apk";
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({longPath})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), longPath);
  // No Settle comes before this: the refusal is shown while the drop message is being handled.
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_NE(boxes_.Seen()[0].text.find("文件路径过长"), std::string::npos) << boxes_.Seen()[0].text;
  EXPECT_TRUE(tools_.Calls("aapt").empty());
}

TEST_F(MainDialogTest, ADroppedFileThatIsNoApkIsShownAndReported) {
  const std::string text = dir_.WriteFile("readme.txt", "hello");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({text})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), text);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].caption, "友情提示");
  EXPECT_TRUE(tools_.Calls("aapt").empty());

  // Beside a file that can be used, it is named and skipped; the other goes on.
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({text, apk_})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), text + "\r\n" + apk_);
  Settle();
  ASSERT_EQ(boxes_.Seen().size(), 2u);
  EXPECT_EQ(boxes_.Seen()[1].text.rfind("以下文件无法使用，已跳过：", 0), 0u) << boxes_.Seen()[1].text;
  // The only aapt call of the whole test, so the text file was inspected neither alone nor beside
  // the other.
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}}));
}

// A dropped folder gives its own APK files, in the order of their names; one with none says so.
TEST_F(MainDialogTest, ADroppedFolderGivesItsApkFilesAndOneWithoutSaysSo) {
  const std::string apps = dir_.Path() + "\\apps", empty = dir_.Path() + "\\empty";
  for (const std::string& folder : {apps, apps + "\\sub", empty}) ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string b = dir_.WriteFile("apps\\b.apk", "b"), a = dir_.WriteFile("apps\\a.apk", "a");
  dir_.WriteFile("apps\\readme.txt", "r");
  dir_.WriteFile("apps\\sub\\c.apk", "c");
  dir_.WriteFile("empty\\notes.txt", "n");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apps})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), a + "\r\n" + b);
  Settle();
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", a}, {"d", "badging", b}}));
  EXPECT_TRUE(boxes_.Seen().empty());

  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({empty})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), empty);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text,
            "文件夹“" + empty +
                "”里没有 APK 文件。本程序只看文件夹里直接放着的 APK 文件和安装包（.apks、.xapk、.apkm、.zip），不看子文件夹；"
                "请把 APK 文件拖进窗口，或拖入装有 APK 文件的文件夹。");
  Settle();
  EXPECT_EQ(tools_.Calls("aapt").size(), 2u);
}

TEST_F(MainDialogTest, InstallAndUninstallButtonsRunTheToolsForTheSelectedDevice) {
  tools_.On("adb", "-s S2 install *", "out Performing Streamed Install\\n\nsleep 50\nout Success\\n");
  tools_.On("adb", "-s S2 uninstall com.example.first", "out Success\\n");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apk_})), 0);
  Settle();
  SendDlgItemMessageA(hwnd_, IDC_DEVICES, CB_SETCURSEL, 1, 0);

  CaptionRecorder captions(hwnd_);
  Click(IDC_INSTALL);
  EXPECT_EQ(LatestPart(ControlText(hwnd_, IDC_LOG)), "正在安装:" + apk_);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S2", "install", apk_}));
  EXPECT_EQ(LatestPart(ControlText(hwnd_, IDC_LOG)), "安装成功：com.example.first → AcmeX1\r\n\r\nPerforming Streamed Install\r\nSuccess");

  boxes_.Answer({true});
  Click(IDC_UNINSTALL);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S2", "uninstall", "com.example.first"}));
  EXPECT_EQ(LatestPart(ControlText(hwnd_, IDC_LOG)), "卸载成功：com.example.first → AcmeX1\r\n\r\nSuccess");
  // Every result stays, each below the one before and a rule.
  const std::string log = ControlText(hwnd_, IDC_LOG);
  const std::string rule = "\r\n\r\n" + std::string(kLogRule) + "\r\n";
  EXPECT_EQ(log.rfind("应用：（没有名称）\r\n包名：com.example.first", 0), 0u) << log;
  EXPECT_NE(log.find(rule + "安装成功：com.example.first → AcmeX1" ), std::string::npos) << log;
  EXPECT_LT(log.find(rule + "安装成功："), log.find(rule + "卸载成功：")) << log;
  EXPECT_EQ(captions.Captions(), (Args{kWaitCaption, kDoneCaption, kWaitCaption, kDoneCaption}));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_TRUE(boxes_.Seen()[0].question);
}

TEST_F(MainDialogTest, AFailedInstallIsExplainedAndItsRemedyAskedInAQuestionBox) {
  tools_.On("adb", "-s S2 install -d *", "out Performing Streamed Install\\n\nout Success\\n");
  tools_.On("adb", "-s S2 install *",
            "out Performing Streamed Install\\n\nerr adb: failed to install x.apk: Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\\n\n"
            "exit 1");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apk_})), 0);
  Settle();
  SendDlgItemMessageA(hwnd_, IDC_DEVICES, CB_SETCURSEL, 1, 0);

  boxes_.Answer({false});
  Click(IDC_INSTALL);
  Settle();
  EXPECT_EQ(LatestPart(ControlText(hwnd_, IDC_LOG)),
            "安装失败：设备上已安装更高版本，不能装回旧版本。（INSTALL_FAILED_VERSION_DOWNGRADE）\r\n"
            "解决办法：允许降级安装（保留数据），或先卸载设备上的版本。\r\n\r\n"
            "Performing Streamed Install\r\nadb: failed to install x.apk: Failure [INSTALL_FAILED_VERSION_DOWNGRADE]");
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  const SeenMessageBox question = boxes_.Seen()[0];
  EXPECT_EQ(question.caption, "友情提示");
  EXPECT_EQ(question.text, "设备上已安装更高版本。允许降级安装？（保留应用数据）");
  EXPECT_TRUE(question.question);
  EXPECT_TRUE(question.hasIcon);
  EXPECT_TRUE(question.defaultYes);
  EXPECT_TRUE(question.ownerVisible);
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S2", "install", apk_}));  // No ran nothing more

  boxes_.Answer({true});
  Click(IDC_INSTALL);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S2", "install", "-d", apk_}));
  EXPECT_EQ(LatestPart(ControlText(hwnd_, IDC_LOG)).rfind("安装成功：com.example.first → AcmeX1\r\n\r\n", 0), 0u);
  EXPECT_EQ(boxes_.Seen().size(), 2u);
}

// Several files on every ready device: once the installs end, their part begins with the overall
// line and the table, then each install's part; the table's columns line up in the log's own font
// with names that mix Chinese and Latin letters. The retry that a remedy offers adds its part below,
// and the parts before stay as they were.
TEST(MainDialog, ABatchBeginsWithItsVerdictAndAnAlignedTableAndARetryKeepsIt) {
  FakeTools tools;
  TempDir dir;
  const std::string weather = dir.WriteFile("天气预报.apk", ApkBytes({.package = "com.example.weather", .versionCode = 1}));
  const std::string notes = dir.WriteFile("notes.apk", ApkBytes({.package = "com.example.notes", .versionCode = 1}));
  tools.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\n\\n");
  // A device's properties come in UTF-8, whatever the code page.
  const auto utf8 = [](std::u8string_view text) { return std::string(text.begin(), text.end()); };
  tools.On("adb", "-s S1 shell getprop",
           "out [ro.product.manufacturer]: [" + utf8(u8"小米") + "]\\n[ro.product.model]: [" + utf8(u8"红米 Note 12") + "]\\n");
  tools.On("adb", "-s S2 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [WWW]\\n");
  tools.On("aapt", "d badging " + weather, "out package: name='com.example.weather' versionCode='1'\\n");
  tools.On("aapt", "d badging " + notes, "out package: name='com.example.notes' versionCode='1'\\n");
  tools.On("adb", "-s S1 install -r " + weather, "out Success\\n");
  tools.On("adb", "-s S1 install " + weather, "err adb: failed to install x: Failure [INSTALL_FAILED_ALREADY_EXISTS]\\n\nexit 1");
  tools.On("adb", "-s S1 install *", "out Success\\n");
  tools.On("adb", "-s S2 install *", "out Success\\n");
  MessageBoxWatcher boxes;
  MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions());
  HWND hwnd = dialog.Create();
  ASSERT_TRUE(PumpUntil([&] { return DeviceItems(hwnd).size() == 3 && DeviceItems(hwnd)[0] != "S1"; }, 30s));
  const std::string phone = DeviceItems(hwnd)[0];
  SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({weather, notes})), 0);
  const auto settle = [&] { return PumpUntil([&] { return dialog.Logic().WaitUntilIdle(0ms); }, 60s); };
  ASSERT_TRUE(settle());
  SendDlgItemMessageA(hwnd, IDC_DEVICES, CB_SETCURSEL, 2, 0);  // 全部就绪设备（2 台）
  boxes.Answer({true});
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_INSTALL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_INSTALL)));
  ASSERT_TRUE(settle());

  std::string log = ControlText(hwnd, IDC_LOG);
  std::erase(log, '\r');
  const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t at = log.find(rule, from);
    parts.push_back(log.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + rule.size();
  }
  ASSERT_EQ(parts.size(), 3u) << log;  // the inspections, the installs, the retry
  EXPECT_EQ(parts[0].rfind("【1/2】" + weather + "\n", 0), 0u) << parts[0];
  const std::string& batch = parts[1];
  EXPECT_EQ(batch.rfind("在 2 台设备上安装 2 个文件，共 4 项：3 项成功，1 项失败，原因见下表；请处理后对失败的项单独重新安装。\n设备", 0), 0u)
      << batch;
  const std::vector<TableRow> rows = TableRows(batch, "设备");
  ASSERT_EQ(rows.size(), 5u) << batch;
  EXPECT_EQ(rows[1].cells, (Args{phone, "天气预报.apk", "失败", "设备上已经安装了这个应用。（INSTALL_FAILED_ALREADY_EXISTS）"})) << batch;
  EXPECT_EQ(rows[4].cells, (Args{"AcmeWWW", "notes.apk", "成功", "—"})) << batch;
  const std::size_t items = batch.find("\n\n【" + phone + "：" + weather + "】\n安装失败：");
  EXPECT_NE(items, std::string::npos) << batch;
  EXPECT_GT(items, batch.find(rows.back().line)) << batch;
  EXPECT_EQ(parts[2].rfind("安装成功：", 0), 0u) << parts[2];

  // Each column begins at the same place in the log box's font, give or take half a space.
  HWND box = GetDlgItem(hwnd, IDC_LOG);
  const WindowDc dc(box);
  ASSERT_TRUE(dc.Get());
  const HGDIOBJ before = SelectObject(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
  const auto width = [&](const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    return static_cast<int>(size.cx);
  };
  const int space = (width(std::string(8, ' ')) + 7) / 8;
  EXPECT_LT(width("iiiiii"), width("WWWWWW")) << "a proportional font";
  for (std::size_t column = 1; column < 4; ++column) {
    int first = 1 << 20, last = 0;
    for (const TableRow& row : rows) {
      const int start = width(row.line.substr(0, row.starts[column]));
      first = std::min(first, start);
      last = std::max(last, start);
    }
    EXPECT_LE(last - first, space) << "column " << column << ":\n" << batch;
  }
  SelectObject(dc.Get(), before);
}

TEST_F(MainDialogTest, TheDeviceBoxFollowsTheDevicesWhileTheDialogIsOpen) {
  tools_.On("adb", "-s S4 shell getprop", "out [ro.product.model]: [Four]\\n");
  // Each frame carries the complete device list, not a change to it. The signals let the test
  // decide when a frame comes, and `hang` keeps the tracker running after the last one.
  tools_.On("adb", "track-devices",
            "await plug\n" + TrackerFrame({"S1\tdevice", "S2\tdevice", "S3\tunauthorized", "S4\tdevice"}) +
                "\nawait unplug\n" + TrackerFrame({"S2\tdevice", "S4\tdevice"}) + "\nhang");
  Open();
  HWND box = GetDlgItem(hwnd_, IDC_DEVICES);
  RECT frame{};
  GetWindowRect(box, &frame);
  // The drop-down is wide enough for "S3（未授权：…）", wider than the box itself.
  EXPECT_GT(SendMessageA(box, CB_GETDROPPEDWIDTH, 0, 0), frame.right - frame.left);
  SendMessageA(box, CB_SETCURSEL, 1, 0);  // AcmeX1, S2

  tools_.Signal("plug");
  // Five entries are four devices and the one for all. The name is awaited as well, because it
  // takes a getprop call for S4; without a maker, only the model is shown.
  EXPECT_TRUE(PumpUntil([&] { return DeviceItems(hwnd_).size() == 5 && DeviceItems(hwnd_)[3] == "Four"; }, 30s));
  EXPECT_EQ(DeviceItems(hwnd_).back(), "全部就绪设备（3 台）");
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 1);
  tools_.Signal("unplug");
  // With S1 and S3 gone, S2 moves from index 1 to 0. The selection has to follow the device, as
  // keeping the index would pick S4.
  EXPECT_TRUE(PumpUntil([&] { return DeviceItems(hwnd_) == Args{"AcmeX1", "Four", "全部就绪设备（2 台）"}; }, 30s));
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 0);  // still S2
  EXPECT_EQ(ControlText(hwnd_, IDC_DEVICES), "AcmeX1");
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(MainDialogTest, MultiLineBoxesGetCrLfLineEndsAndTextsAreReadWhole) {
  Open();
  DialogViewWin32& view = dialog_->View();
  const struct {
    std::string set, shown;
  } cases[] = {
      {"a\nb", "a\r\nb"},
      {"a\r\nb\n", "a\r\nb\r\n"},
      {"\n\nx", "\r\n\r\nx"},
      {"a\rb", "a\rb"},
      {"", ""},
  };
  for (const auto& c : cases) {
    view.SetLogText(c.set, 0);
    EXPECT_EQ(ControlText(hwnd_, IDC_LOG), c.shown) << c.set;
  }

  // Longer than any fixed buffer, with double-byte characters in it.
  std::string path = "C:\\";
  while (path.size() < 5000) path += "安装包\\";
  path += "a.apk";
  SetDlgItemTextA(hwnd_, IDC_APK_PATH, path.c_str());
  EXPECT_EQ(view.PathText(), path);
}

// The log box shows its newest part's first line at its top, found in the box's UTF-16 text from
// the part's offset in the code page's bytes (double-byte characters and CR LF line ends before it,
// lines that wrap); no further than where the last line is at the bottom, and a text that fits
// stays where it is.
TEST_F(MainDialogTest, TheLogBoxShowsItsNewestPartFromItsFirstLine) {
  Open();
  DialogViewWin32& view = dialog_->View();
  HWND log = GetDlgItem(hwnd_, IDC_LOG);
  std::string first = "检查结果：";
  for (int i = 0; i < 40; ++i) first += "\n" + std::string(i % 2 ? 4 : 60, 'x') + "安装包内容";
  const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
  const std::string newest = "安装成功：second.apk → AcmeX1";
  const auto lineOf = [&](const std::wstring& line) {
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(log)) + 1, L'\0');
    shown.resize(static_cast<std::size_t>(GetWindowTextW(log, shown.data(), static_cast<int>(shown.size()))));
    const std::size_t at = shown.find(line);
    EXPECT_NE(at, std::wstring::npos);
    return SendMessageW(log, EM_LINEFROMCHAR, at, 0);
  };
  const auto firstVisible = [&] { return SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0); };

  const std::string output = "\n\n" + first;  // more lines than the box shows
  view.SetLogText(first + rule + newest + output, first.size() + rule.size());
  EXPECT_GT(lineOf(L"安装成功：second.apk"), 40);
  EXPECT_EQ(firstVisible(), lineOf(L"安装成功：second.apk"));
  // The same part, grown: the same place.
  view.SetLogText(first + rule + newest + output + output, first.size() + rule.size());
  EXPECT_EQ(firstVisible(), lineOf(L"安装成功：second.apk"));
  // The newest part at the text's start: back at the top.
  view.SetLogText(first + rule + newest + rule + "正在卸载:com.example.first", 0);
  EXPECT_EQ(firstVisible(), 0);

  // The last lines: only as far as they fill the box.
  view.SetLogText(first + rule + newest, first.size() + rule.size());
  const LRESULT last = SendMessageW(log, EM_GETLINECOUNT, 0, 0) - 1;
  EXPECT_GT(firstVisible(), 0);
  EXPECT_LT(firstVisible(), last);
  RECT area{};
  GetClientRect(log, &area);
  const LRESULT where = SendMessageW(log, EM_POSFROMCHAR, SendMessageW(log, EM_LINEINDEX, last, 0), 0);
  const int lastTop = static_cast<short>(HIWORD(where));
  EXPECT_GE(lastTop, 0);
  EXPECT_LT(lastTop, area.bottom);

  view.SetLogText("第一行\n" + newest, 10);
  EXPECT_EQ(firstVisible(), 0);
}

TEST_F(MainDialogTest, MessageBoxesCarryTheApplicationNameAndTheAskedIcon) {
  Open();
  dialog_->View().ShowMessage("第一条", MessageIcon::None);
  dialog_->View().ShowMessage("second", MessageIcon::Exclamation);
  const std::vector<SeenMessageBox> seen = boxes_.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "友情提示");
  EXPECT_EQ(seen[0].text, "第一条");
  EXPECT_FALSE(seen[0].hasIcon);
  EXPECT_EQ(seen[1].caption, "友情提示");
  EXPECT_EQ(seen[1].text, "second");
  EXPECT_TRUE(seen[1].hasIcon);
}

TEST_F(MainDialogTest, WorkerTasksRunOnTheDialogThreadAndAreRefusedOnceItHasGone) {
  Open();
  // A shared pointer of its own keeps the task queue alive after the window, so that late calls
  // can be refused.
  std::shared_ptr<WindowTasks> tasks = dialog_->View().Tasks();
  // Needs no lock: the task writes it on this thread, where PumpUntil also reads it. `called` is
  // written by the worker and read only after the join.
  DWORD ranOn = 0;
  bool called = false;
  std::thread worker([&] { called = tasks->Call([&] { ranOn = GetCurrentThreadId(); }); });
  // Call waits for its task to run, so this thread must pump before it joins; joining first would
  // leave both waiting for each other.
  const bool ran = PumpUntil([&] { return ranOn != 0; }, 60s);
  if (!ran) tasks->Close();  // releases the worker's call: the test fails instead of waiting for ever
  worker.join();
  EXPECT_TRUE(ran) << "the worker's task did not run on the dialog thread within 60 s";
  EXPECT_TRUE(called);
  EXPECT_EQ(ranOn, GetCurrentThreadId());

  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd_));
  // Both calls must return false without running their task; Call must not wait for a window that
  // will never answer.
  std::thread late([&] {
    EXPECT_FALSE(tasks->Post([] { ADD_FAILURE() << "ran after the window had gone"; }));
    EXPECT_FALSE(tasks->Call([] { ADD_FAILURE() << "ran after the window had gone"; }));
  });
  late.join();
}

TEST_F(MainDialogTest, CancelAndTheCloseBoxEndTheModalDialogWhenNothingRuns) {
  const struct {
    UINT message;
    WPARAM wParam;
  } cases[] = {{WM_COMMAND, IDCANCEL}, {WM_CLOSE, 0}};
  for (const auto& c : cases) {
    MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions());
    // Atomic because this thread sets it while the closer polls it.
    std::atomic<bool> ended = false;
    // Under load the start-up listing can hold the window back for long: the message goes to the
    // dialog once it shows, and again each second until the modal loop has ended.
    std::thread closer([&] {
      // DoModal holds this thread until the dialog ends, so another thread has to find the window,
      // by process id, and close it.
      auto nextPost = std::chrono::steady_clock::now();
      const bool closed = WaitUntil([&] {
        const HWND found = FindMainDialog(GetCurrentProcessId());
        if (found && IsWindowVisible(found) && std::chrono::steady_clock::now() >= nextPost) {
          PostMessageA(found, c.message, c.wParam, 0);
          nextPost = std::chrono::steady_clock::now() + 1s;
        }
        return ended.load();
      }, 180s);
      EXPECT_TRUE(closed) << "the dialog did not end within 180 s";
    });
    // Both ways of closing end the loop with the same result.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ended = true;
    closer.join();
    EXPECT_TRUE(dialog.View().Tasks()->IsClosed());
  }
  EXPECT_TRUE(boxes_.Seen().empty());
}

// Dispatches what waits in this thread's queue through the dialog manager, as a dialog's message
// loop does (keyboard navigation, Enter and Escape).
void PumpDialogMessages(HWND dialog) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // IsDialogMessageA dispatches what it handles, so such a message must not be dispatched again
    // below. The window is checked each time, since an earlier message may have destroyed it, as
    // Escape does.
    if (IsWindow(dialog) && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Moves the focus as Tab does (the dialog manager makes a focused push button the default one),
// then presses `key` there.
void PressKey(HWND dialog, HWND target, WPARAM key) {
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
  // Posted, not sent: only messages taken from the queue pass through IsDialogMessageA, which
  // gives Enter and Escape their meaning. Both halves of the key press are queued before either is
  // handled, so they go to the same control.
  PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
  PostMessageA(GetFocus(), WM_KEYUP, key, 0xC0000001);
  PumpDialogMessages(dialog);
}

TEST_F(MainDialogTest, EnterInABoxKeepsTheDialogAndEnterOnAButtonPressesIt) {
  for (int id : {IDC_APK_PATH, IDC_DEVICES, IDC_LOG, IDC_INSTALL}) {
    SCOPED_TRACE(id);
    Open();
    SetDlgItemTextA(hwnd_, IDC_APK_PATH, "x");
    const std::size_t boxesBefore = boxes_.Seen().size();
    PressKey(hwnd_, GetDlgItem(hwnd_, id), VK_RETURN);
    ASSERT_TRUE(IsWindow(hwnd_));
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    if (id == IDC_INSTALL || id == IDC_APK_PATH) {
      // The install request, or the path box's inspection, refused the path "x".
      ASSERT_TRUE(PumpUntil([&] { return boxes_.Seen().size() == boxesBefore + 1; }, 60s));
      EXPECT_EQ(boxes_.Seen().back().text.rfind("指定文件不存在：“x”", 0), 0u) << boxes_.Seen().back().text;
    } else {
      EXPECT_EQ(boxes_.Seen().size(), boxesBefore);
    }
    if (id == IDC_APK_PATH) {
      EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), "x") << "Enter broke the line";
      PressKey(hwnd_, GetDlgItem(hwnd_, id), VK_RETURN);  // the same path: taken already
      EXPECT_EQ(boxes_.Seen().size(), boxesBefore + 1);
    }
    dialog_.reset();
  }
}

// The keyboard state of this thread with only `keys` held down.
void HoldKeys(std::initializer_list<BYTE> keys) {
  BYTE state[256] = {};
  for (BYTE key : keys) state[key] = 0x80;
  SetKeyboardState(state);
}

// Enter in the path box takes its path once; the focus going to another control takes a new path;
// Shift+Enter and Ctrl+Enter break the line.
TEST_F(MainDialogTest, EnterInThePathBoxTakesItsPathOnceAndLeavingItANewOne) {
  Open();
  HWND path = GetDlgItem(hwnd_, IDC_APK_PATH);
  const auto focus = [&](int id) {
    SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd_, id)), TRUE);
    PumpDialogMessages(hwnd_);
  };
  SetDlgItemTextA(hwnd_, IDC_APK_PATH, apk_.c_str());
  PressKey(hwnd_, path, VK_RETURN);
  PressKey(hwnd_, path, VK_RETURN);
  focus(IDC_LOG);
  Settle();
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}}));
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), apk_);

  focus(IDC_APK_PATH);
  SetDlgItemTextA(hwnd_, IDC_APK_PATH, other_.c_str());
  focus(IDC_DEVICES);
  Settle();
  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}, {"d", "badging", other_}}));
  focus(IDC_APK_PATH);
  focus(IDC_INSTALL);
  Settle();
  EXPECT_EQ(tools_.Calls("aapt").size(), 2u);
  EXPECT_TRUE(boxes_.Seen().empty());

  focus(IDC_APK_PATH);
  for (const BYTE modifier : {VK_SHIFT, VK_CONTROL}) {
    SCOPED_TRACE(modifier);
    SetDlgItemTextA(hwnd_, IDC_APK_PATH, "a.apk");
    SendMessageA(path, EM_SETSEL, 5, 5);
    HoldKeys({modifier});
    PostMessageA(path, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(path, WM_KEYUP, VK_RETURN, 0xC0000001);
    PumpDialogMessages(hwnd_);
    HoldKeys({});
    EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), "a.apk\r\n");
  }
  EXPECT_TRUE(boxes_.Seen().empty());
}

// The open-file dialog of this process that the main dialog owns, once it shows.
HWND WaitForFileDialog(HWND owner) {
  const std::wstring title = WideFromAnsi(kOpenFilesTitle);
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindWindowW(L"#32770", title.c_str());
    return found && IsWindowVisible(found) && GetWindow(found, GW_OWNER) == owner;
  }, 60s);
  return found;
}

// Ctrl+O wherever the focus is in the dialog, and a double click on the empty path box, open the
// system's open-file dialog over it: cancelled, it leaves the box as it was; a file chosen in it is
// taken as a drop.
TEST_F(MainDialogTest, CtrlOAndADoubleClickOnTheEmptyPathBoxOpenTheSystemsFileDialog) {
  const struct {
    const char* what;
    int control;
    bool doubleClick;
    bool choose;
  } cases[] = {{"Ctrl+O on a button, cancelled", IDC_INSTALL, false, false},
               {"Ctrl+O in the device box, a file chosen", IDC_DEVICES, false, true},
               {"a double click on the empty path box, a file chosen", IDC_APK_PATH, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    const std::size_t inspectedBefore = tools_.Calls("aapt").size();
    std::thread user([&] {
      HWND files = WaitForFileDialog(hwnd_);
      ASSERT_TRUE(files) << "no open-file dialog";
      HWND name = GetDlgItem(files, cmb13) ? GetDlgItem(files, cmb13) : GetDlgItem(files, edt1);
      if (c.choose) SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(WidenAscii(apk_).c_str()));
      PostMessageW(files, WM_COMMAND, MAKEWPARAM(c.choose ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    HWND target = GetDlgItem(hwnd_, c.control);
    SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target), TRUE);
    if (c.doubleClick) {
      PostMessageA(target, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    } else {
      HoldKeys({VK_CONTROL});
      PostMessageA(GetFocus(), WM_KEYDOWN, 'O', 1);
    }
    PumpDialogMessages(hwnd_);  // the open-file dialog's own loop runs in here until it is closed
    HoldKeys({});
    user.join();
    Settle();
    EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), c.choose ? apk_ : "");
    EXPECT_EQ(tools_.Calls("aapt").size() - inspectedBefore, c.choose ? 1u : 0u);
    EXPECT_TRUE(IsWindowEnabled(hwnd_));
    EXPECT_TRUE(boxes_.Seen().empty());
    dialog_.reset();
  }
}

TEST_F(MainDialogTest, EscapeAndTheCloseBoxAskWhileOperationsRunOrWait) {
  // Holds each inspection until the signal, so that the dialog is certain to be busy when it is
  // asked to close.
  tools_.On("aapt", "d badging *", "await inspected\nout package: name='com.example.first'\n");
  const struct {
    const char* what;
    bool escape;  // else the close box
    bool answer;
  } cases[] = {{"Escape, No", true, false}, {"Escape, Yes", true, true}, {"close box, No", false, false},
               {"close box, Yes", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tools_.Withdraw("inspected");  // the inspections of this case wait until it lets them end
    Open();
    PressKey(hwnd_, GetDlgItem(hwnd_, IDC_INSTALL), VK_ESCAPE);  // nothing runs: closes at once
    EXPECT_FALSE(IsWindow(hwnd_));
    // The window above is gone, so the case goes on with a new dialog.
    Open();
    // Two separate drops make two operations, the number the question must name. Neither can
    // finish before the signal.
    SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apk_})), 0);
    SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({other_})), 0);
    const std::size_t questionsBefore = boxes_.Seen().size();
    boxes_.Answer({c.answer});
    if (c.escape) {
      PressKey(hwnd_, GetDlgItem(hwnd_, IDC_DEVICES), VK_ESCAPE);
    } else {
      SendMessageA(hwnd_, WM_CLOSE, 0, 0);
    }
    const std::vector<SeenMessageBox> seen = boxes_.Seen();
    ASSERT_EQ(seen.size(), questionsBefore + 1);
    EXPECT_EQ(seen.back().text,
              "还有 2 项操作未完成。退出后正在进行的操作仍会在后台完成，等待中的操作将被取消。确定退出吗？");
    EXPECT_TRUE(seen.back().question);
    EXPECT_FALSE(seen.back().defaultYes);
    // Yes destroys the window within the closing message itself; No leaves it open with its
    // operations.
    EXPECT_EQ(IsWindow(hwnd_), !c.answer);
    // Given after Yes as well, so that an inspection still running can end before the dialog
    // object is destroyed.
    tools_.Signal("inspected");
    // Only a window that is still there has results to receive and can settle.
    if (!c.answer) Settle();
    dialog_.reset();
  }
}

TEST_F(MainDialogTest, ASessionThatEndsClosesTheDialogWithoutAsking) {
  // The inspection never ends by itself, so an operation is sure to be unfinished when the session
  // ends.
  tools_.On("aapt", "d badging *", "hang");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apk_})), 0);
  // The query only asks for consent: the dialog agrees at once, but must stay open, as the end of
  // the session can still be called off. The message after it makes the end final.
  EXPECT_TRUE(SendMessageA(hwnd_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  EXPECT_TRUE(IsWindow(hwnd_));
  SendMessageA(hwnd_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_FALSE(IsWindow(hwnd_));
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(MainDialogTest, UninstallAsksAndNoRunsNothing) {
  tools_.On("adb", "-s S1 uninstall com.example.first", "out Success\n");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({apk_})), 0);
  Settle();
  // One answer for each click: No for the first, Yes for the second.
  boxes_.Answer({false, true});
  Click(IDC_UNINSTALL);
  Settle();
  // An uninstall would make a fourth call.
  EXPECT_EQ(tools_.Calls("adb").size(), 3u);  // the start-up queries only
  Click(IDC_UNINSTALL);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S1", "uninstall", "com.example.first"}));
  const std::vector<SeenMessageBox> seen = boxes_.Seen();
  ASSERT_EQ(seen.size(), 2u);
  // No device was chosen in this test, so the question names the first in the list, which is
  // selected from the start.
  EXPECT_EQ(seen[0].text, "确定要从 XiaomiMI 9 卸载 com.example.first 吗？该应用在设备上的数据将被删除。");
  EXPECT_TRUE(seen[0].question);
  EXPECT_FALSE(seen[0].defaultYes);
}

// Two clicks within the system's double-click time are a double click: one install; two clicks
// further apart (on the dialog's clock) are two requests.
TEST_F(MainDialogTest, TwoClicksInstallOnceOnlyWithinTheDoubleClickTime) {
  const UINT systemTime = GetDoubleClickTime();
  SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, 60000, nullptr, 0);
  tools_.On("adb", "-s S1 install *", "out Success\n");
  for (const auto [apart, installs] : {std::pair<int, int>{60000, 1}, {60001, 2}}) {
    SCOPED_TRACE(apart);
    auto now = std::chrono::steady_clock::time_point();
    DialogOptions options = ScriptedDeviceOptions();
    options.clock = [&now] { return now; };
    Open(std::move(options));
    SetDlgItemTextA(hwnd_, IDC_APK_PATH, apk_.c_str());
    const auto before = tools_.Calls("adb");
    Click(IDC_INSTALL);  // a double click on a push button arrives as two clicks
    now += std::chrono::milliseconds(apart);
    Click(IDC_INSTALL);
    Settle();
    const auto calls = tools_.Calls("adb");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), Args{"-s", "S1", "install", apk_}) -
                  std::count(before.begin(), before.end(), Args{"-s", "S1", "install", apk_}),
              installs);
    dialog_.reset();
  }
  SystemParametersInfoA(SPI_SETDOUBLECLICKTIME, systemTime, nullptr, 0);
}

// Without adb: the log begins with what is missing, and 安装 says so rather than ask for a device.
TEST_F(MainDialogTest, AMissingAdbIsNamedByTheLogAndByInstall) {
  TempDir empty;
  const ScopedEnvVar path("PATH", empty.Path());
  Open();
  SetDlgItemTextA(hwnd_, IDC_APK_PATH, apk_.c_str());
  const std::string notice = ToolNotRunText(StartResult::ToolNotFound, "adb");
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), WithCrLf(notice));
  Click(IDC_INSTALL);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].text, notice);
  EXPECT_TRUE(tools_.Calls("adb").empty());
}

// While a session's write runs: the text, the bar and "取消" over the log; the button abandons the
// session and the three go.
TEST(MainDialogProgress, TheBarAndCancelShowOverTheLogWhileTheWriteRunsAndCancelAbandonsTheSession) {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\nS9\\tdevice\\n\\n");
  tools.On("adb", "-s S9 shell getprop", "out [ro.product.model]: [Nine]\\n[ro.build.version.sdk]: [29]\\n");
  tools.On("adb", "-s S9 shell cmd package install-create *", "out Success: created install session [5]\\n");
  tools.On("adb", "-s S9 shell cmd package install-write *", "hang");  // takes none of its input
  tools.On("adb", "-s S9 shell cmd package install-abandon 5", "out Success\\n");
  TempDir dir;
  const std::string big = dir.WriteFile("big.apk", std::string(std::size_t{8} << 20, 'b'));
  MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions());
  HWND hwnd = dialog.Create();
  ASSERT_TRUE(hwnd);
  const auto visible = [&](int id) { return GetDlgItem(hwnd, id) && IsWindowVisible(GetDlgItem(hwnd, id)); };
  const auto rectOf = [&](int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(hwnd, id), &rect);
    return rect;
  };
  const RECT logBefore = rectOf(IDC_LOG);
  SetDlgItemTextA(hwnd, IDC_APK_PATH, big.c_str());
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_INSTALL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_INSTALL)));

  ASSERT_TRUE(PumpUntil([&] { return visible(IDC_PROGRESS_BAR) && visible(IDC_CANCEL_INSTALL); }, 300s))
      << ControlText(hwnd, IDC_LOG);
  EXPECT_EQ(ControlText(hwnd, IDC_PROGRESS_TEXT).rfind("正在发送：", 0), 0u) << ControlText(hwnd, IDC_PROGRESS_TEXT);
  EXPECT_EQ(ControlText(hwnd, IDC_CANCEL_INSTALL), "取消");
  for (const int id : {IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, IDC_CANCEL_INSTALL}) {
    const RECT r = rectOf(id);
    EXPECT_TRUE(r.left >= logBefore.left && r.right <= logBefore.right && r.top >= logBefore.top &&
                r.bottom <= logBefore.bottom)
        << id << " lies outside the log";
  }
  // Between and around the three no line of the log shows, and its scroll bar stays uncovered.
  const auto inDialog = [&](RECT r) {
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  HWND log = GetDlgItem(hwnd, IDC_LOG);
  RECT area{};
  GetClientRect(log, &area);
  MapWindowPoints(log, hwnd, reinterpret_cast<POINT*>(&area), 2);
  const RECT text = inDialog(rectOf(IDC_PROGRESS_TEXT)), bar = inDialog(rectOf(IDC_PROGRESS_BAR)),
             cancel = inDialog(rectOf(IDC_CANCEL_INSTALL)), logAt = inDialog(logBefore);
  const POINT gaps[] = {{area.left, (text.bottom + bar.top) / 2},
                        {(bar.left + bar.right) / 2, area.bottom - 1},
                        {(bar.right + cancel.left) / 2, (bar.top + bar.bottom) / 2},
                        {(cancel.left + cancel.right) / 2, (text.top + text.bottom) / 2}};
  const auto atPoint = [&](POINT at) { return ChildWindowFromPointEx(hwnd, at, CWP_SKIPINVISIBLE); };
  for (const POINT at : gaps) EXPECT_NE(atPoint(at), log) << "the log shows at " << at.x << "," << at.y;
  EXPECT_EQ(atPoint(POINT{(area.right + logAt.right) / 2, area.bottom - 20}), log) << "its scroll bar is covered";

  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_CANCEL_INSTALL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_CANCEL_INSTALL)));
  ASSERT_TRUE(PumpUntil([&] { return dialog.Logic().WaitUntilIdle(0ms) && !visible(IDC_PROGRESS_BAR); }, 60s));
  EXPECT_EQ(ControlText(hwnd, IDC_LOG).rfind(install_session_texts::kCancelled, 0), 0u) << ControlText(hwnd, IDC_LOG);
  EXPECT_EQ(tools.Calls("adb").back(), (Args{"-s", "S9", "shell", "cmd", "package", "install-abandon", "5"}));
  EXPECT_FALSE(visible(IDC_CANCEL_INSTALL));
  EXPECT_FALSE(visible(IDC_PROGRESS_TEXT));
  EXPECT_EQ(atPoint(gaps[0]), log);
  const RECT logAfter = rectOf(IDC_LOG);
  EXPECT_TRUE(EqualRect(&logBefore, &logAfter));
}

// What a timer does while the uninstall question is open (its message loop runs the timer): a
// second start's WM_COPYDATA arrives, the window's own messages run, and the question is answered.
struct WhileAsked {
  HWND dialog = nullptr;
  std::u16string handed;
  bool disabled = false;  // a question was open on the window
  LRESULT notOurs = TRUE;  // the answer to a message that is not a handover
  LRESULT taken = FALSE;
  std::string pathWhileOpen;
};
WhileAsked* whileAsked = nullptr;

BOOL CALLBACK AnswerNo(HWND window, LPARAM) {
  if (GetDlgItem(window, IDNO)) PostMessageW(window, WM_COMMAND, IDNO, 0);
  return TRUE;
}

VOID CALLBACK HandOverWhileAsked(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  WhileAsked& asked = *whileAsked;
  asked.disabled = !IsWindowEnabled(asked.dialog);
  const std::u16string message = WideHandoverMessage({asked.handed});
  COPYDATASTRUCT data{kWideHandoverMagic, static_cast<DWORD>(message.size() * 2), const_cast<char16_t*>(message.data())};
  COPYDATASTRUCT other = data;
  other.dwData = 1;
  asked.notOurs = SendMessageW(asked.dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other));
  asked.taken = SendMessageW(asked.dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  for (MSG pending; PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&pending);
  asked.pathWhileOpen = ControlText(asked.dialog, IDC_APK_PATH);
  EnumThreadWindows(GetCurrentThreadId(), AnswerNo, 0);
}

// Files that a second start hands over while a question is open on the window wait for its answer
// (no drop reaches a window that a question has disabled), then come in as a drop, behind what the
// question was for. A message that is not a handover is refused. (No watcher answers the question:
// the timer does, once it has handed the file over.)
TEST(MainDialogHandover, HandedFilesWaitWhileAQuestionIsOpen) {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\n\\n");
  tools.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
  tools.On("aapt", "d badging *", "out package: name='com.example.first'\\n");
  TempDir dir;
  const std::string first = dir.WriteFile("first.apk", "PK");
  const std::string second = dir.WriteFile("second.apk", "PK");
  MainDialog dialog(GetModuleHandleA(nullptr), ScriptedDeviceOptions());
  HWND hwnd = dialog.Create();
  ASSERT_TRUE(hwnd);
  SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({first})), 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog.Logic().WaitUntilIdle(0ms); }, 60s));

  WhileAsked asked{hwnd, std::u16string(second.begin(), second.end())};
  whileAsked = &asked;
  SetTimer(nullptr, 0, USER_TIMER_MINIMUM, HandOverWhileAsked);
  SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_UNINSTALL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_UNINSTALL)));
  whileAsked = nullptr;
  EXPECT_TRUE(asked.disabled);
  EXPECT_EQ(asked.notOurs, FALSE);
  EXPECT_EQ(asked.taken, TRUE);
  EXPECT_EQ(asked.pathWhileOpen, first);
  EXPECT_TRUE(PumpUntil([&] { return ControlText(hwnd, IDC_APK_PATH) == second; }, 30s));
  ASSERT_TRUE(PumpUntil([&] { return dialog.Logic().WaitUntilIdle(0ms); }, 60s));
  EXPECT_EQ(tools.Calls("aapt"), (std::vector<Args>{{"d", "badging", first}, {"d", "badging", second}}));
  const std::string log = ControlText(hwnd, IDC_LOG);
  EXPECT_LT(log.find("已取消卸载"), log.find(second)) << log;
}

}  // namespace
}  // namespace droplet::test
