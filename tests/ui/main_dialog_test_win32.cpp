// The real Win32 dialog in this process, over the fake adb and aapt: created from the program's
// template, driven by the messages that the shell and the user send it.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/message_box_watcher_win32.h"
#include "ui/win32/main_dialog_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

constexpr const char* kWaitCaption = "处理中,请稍后...";
constexpr const char* kDoneCaption = "处理完成";

class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tools_.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\nS3\\tunauthorized\\n\\n");
    tools_.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [Xiaomi]\\n[ro.product.model]: [MI 9]\\n");
    tools_.On("adb", "-s S2 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools_.On("aapt", "d badging *", "out package: name='com.example.first' versionCode='1'\\nsdkVersion:'21'\\n");
    apk_ = dir_.WriteFile("first app.apk", "not really a zip");
    other_ = dir_.WriteFile("second.apk", "another");
  }
  void TearDown() override { dialog_.reset(); }

  HWND Open() {
    dialog_ = std::make_unique<MainDialog>(GetModuleHandleA(nullptr), DialogOptions{});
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
  EXPECT_EQ(DeviceItems(hwnd_), (Args{"XiaomiMI 9", "AcmeX1", "S3（未授权：请在手机上允许 USB 调试）"}));
  EXPECT_EQ(SendDlgItemMessageA(hwnd_, IDC_DEVICES, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), "日志");
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), "文件路径");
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

TEST(MainDialog, WithoutDevicesTheBoxIsEmptyAndNothingSelected) {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\n\\n");
  MainDialog dialog(GetModuleHandleA(nullptr), DialogOptions{});
  HWND hwnd = dialog.Create();
  EXPECT_TRUE(DeviceItems(hwnd).empty());
  EXPECT_EQ(dialog.View().SelectedDevice(), -1);
  EXPECT_EQ(ControlText(hwnd, IDC_LOG), "日志");
}

TEST_F(MainDialogTest, ARealDropInspectsItsFirstFileAndShowsTheOutputAsLines) {
  Open();
  CaptionRecorder captions(hwnd_);
  HGLOBAL drop = MakeDrop({apk_, other_});
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), apk_);
  Settle();

  EXPECT_EQ(tools_.Calls("aapt"), (std::vector<Args>{{"d", "badging", apk_}}));
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), "package: name='com.example.first' versionCode='1'\r\nsdkVersion:'21'");
  EXPECT_EQ(captions.Captions(), (Args{kWaitCaption, kDoneCaption}));
  EXPECT_EQ(GlobalFlags(drop), static_cast<UINT>(GMEM_INVALID_HANDLE));  // handed back with DragFinish
  EXPECT_TRUE(boxes_.Seen().empty());
}

TEST_F(MainDialogTest, ADroppedPathLongerThanTheOldBufferArrivesWholeAndIsRefusedClearly) {
  Open();
  const std::string longPath = dir_.Path() + "\\" + std::string(400, 'x') + ".apk";
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({longPath})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), longPath);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_NE(boxes_.Seen()[0].text.find("文件路径过长"), std::string::npos) << boxes_.Seen()[0].text;
  EXPECT_TRUE(tools_.Calls("aapt").empty());
}

TEST_F(MainDialogTest, ADroppedFileThatIsNoApkIsShownAndReported) {
  const std::string text = dir_.WriteFile("readme.txt", "hello");
  Open();
  SendMessageA(hwnd_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({text, apk_})), 0);
  EXPECT_EQ(ControlText(hwnd_, IDC_APK_PATH), text);
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(boxes_.Seen()[0].caption, "友情提示");
  EXPECT_TRUE(tools_.Calls("aapt").empty());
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
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), "正在安装:" + apk_);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S2", "install", apk_}));
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), "Performing Streamed Install\r\nSuccess");

  Click(IDC_UNINSTALL);
  Settle();
  EXPECT_EQ(tools_.Calls("adb").back(), (Args{"-s", "S2", "uninstall", "com.example.first"}));
  EXPECT_EQ(ControlText(hwnd_, IDC_LOG), "Success");
  EXPECT_EQ(captions.Captions(), (Args{kWaitCaption, kDoneCaption, kWaitCaption, kDoneCaption}));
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
    view.SetItemText(IDC_LOG, c.set);
    EXPECT_EQ(ControlText(hwnd_, IDC_LOG), c.shown) << c.set;
  }

  // Longer than any fixed buffer, with double-byte characters in it.
  std::string path = "C:\\";
  while (path.size() < 5000) path += "安装包\\";
  path += "a.apk";
  SetDlgItemTextA(hwnd_, IDC_APK_PATH, path.c_str());
  EXPECT_EQ(view.GetItemText(IDC_APK_PATH), path);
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
  std::shared_ptr<WindowTasks> tasks = dialog_->View().Tasks();
  DWORD ranOn = 0;
  bool called = false;
  std::thread worker([&] { called = tasks->Call([&] { ranOn = GetCurrentThreadId(); }); });
  EXPECT_TRUE(PumpUntil([&] { return ranOn != 0; }, 10s));
  worker.join();
  EXPECT_TRUE(called);
  EXPECT_EQ(ranOn, GetCurrentThreadId());

  SendMessageA(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd_));
  std::thread late([&] {
    EXPECT_FALSE(tasks->Post([] { ADD_FAILURE() << "ran after the window had gone"; }));
    EXPECT_FALSE(tasks->Call([] { ADD_FAILURE() << "ran after the window had gone"; }));
  });
  late.join();
}

TEST_F(MainDialogTest, OkCancelAndTheCloseBoxEndTheModalDialog) {
  const struct {
    UINT message;
    WPARAM wParam;
    INT_PTR ended;
  } cases[] = {
      {WM_COMMAND, IDOK, IDOK},
      {WM_COMMAND, IDCANCEL, IDCANCEL},
      {WM_CLOSE, 0, IDCANCEL},
  };
  for (const auto& c : cases) {
    MainDialog dialog(GetModuleHandleA(nullptr), DialogOptions{});
    std::thread closer([&] {
      HWND found = nullptr;
      for (int i = 0; i < 1000 && !(found && IsWindowVisible(found)); ++i) {
        found = FindMainDialog(GetCurrentProcessId());
        std::this_thread::sleep_for(10ms);
      }
      PostMessageA(found, c.message, c.wParam, 0);
    });
    EXPECT_EQ(dialog.DoModal(), c.ended);
    closer.join();
    EXPECT_TRUE(dialog.View().Tasks()->IsClosed());
  }
}

}  // namespace
}  // namespace droplet::test
