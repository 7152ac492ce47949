// The "无线连接" dialog's Win32 window over scripted adb answers: a wrong pairing code is told,
// connecting by address is told and remembered, the main window's system menu offers the dialog;
// and a screenshot of its QR code is written (with the payload beside it) for zbarimg, which the
// test wireless_qr_decodes_windows runs on this machine afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "res/resource.h"
#include "tests/support/fake_tools.h"  // TempDir, ScopedEnvVar
#include "tests/support/scripted_tools.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/scripted_device_options.h"
#include "tools/wide_text_win32.h"
#include "ui/win32/main_dialog_win32.h"
#include "ui/win32/wireless_dialog_win32.h"
#include "ui/win32/wireless_entry_win32.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;

constexpr const char* kAdb34 = "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\n";

WirelessFlowHooks TestHooks() {
  WirelessFlowHooks hooks = DefaultWirelessFlowHooks();
  hooks.pause = [](std::chrono::milliseconds, const std::stop_token& stop) { return !stop.stop_requested(); };
  return hooks;
}

// The window's pixels as the screen shows them, as a 24-bit BMP file.
bool SaveScreenshot(HWND window, const std::string& path) {
  RECT box{};
  GetWindowRect(window, &box);
  const int width = box.right - box.left, height = box.bottom - box.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((width * 3 + 3) / 4) * 4;
  const DWORD imageSize = stride * height;
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize), 0,
                        0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), imageSize);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied && out.good();
}

class WirelessDialogWin32Test : public ::testing::Test {
 protected:
  test::TempDir config_;
  test::ScopedEnvVar appData_{"APPDATA", config_.Path()};
  std::shared_ptr<test::ScriptedTools> tools_ = std::make_shared<test::ScriptedTools>();

  // Opens the dialog and lets its first step (the QR code's wait) end.
  HWND Open(WirelessDialogWin32& dialog) {
    HWND hwnd = dialog.Create();
    EXPECT_TRUE(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return dialog.StepsEnded() >= 1; }, 30s));
    return hwnd;
  }
  static bool StepEnds(WirelessDialogWin32& dialog, int before) {
    return PumpUntil([&] { return dialog.StepsEnded() > before; }, 30s);
  }
};

TEST_F(WirelessDialogWin32Test, ShowsItsQrCodeForZbarimg) {
  tools_->On("adb version", kAdb34);
  WirelessDialogWin32 dialog(GetModuleHandleA(nullptr), tools_, SystemCodePage(), TestHooks());
  HWND hwnd = Open(dialog);
  ASSERT_EQ(dialog.QrPayload().rfind("WIFI:T:ADB;S:droplet-", 0), 0u);
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd);
  PumpUntil([] { return false; }, 300ms);  // lets the window manager map and paint it
  ASSERT_TRUE(SaveScreenshot(hwnd, DROPLET_WIRELESS_SHOT ".bmp"));
  std::ofstream(DROPLET_WIRELESS_SHOT ".txt", std::ios::binary) << dialog.QrPayload();
}

TEST_F(WirelessDialogWin32Test, AWrongCodeIsToldAndConnectingByAddressIsRemembered) {
  tools_->On("adb version", kAdb34)
      .On("adb pair *", "Failed: Wrong password or connection was dropped.")
      .On("adb connect 192.168.1.20:5555", "connected to 192.168.1.20:5555");
  WirelessDialogWin32 dialog(GetModuleHandleA(nullptr), tools_, SystemCodePage(), TestHooks());
  HWND hwnd = Open(dialog);

  int ended = dialog.StepsEnded();
  dialog.PairWithCode(L"192.168.1.20", L"37099", L"482913");
  ASSERT_TRUE(StepEnds(dialog, ended));
  std::wstring shown = dialog.OutcomeText();
  EXPECT_NE(shown.find(WideFromAnsi("配对码错误或已过期，请在手机上重新打开配对窗口。")), std::wstring::npos);
  EXPECT_EQ(shown.find(L"482913"), std::wstring::npos);
  EXPECT_EQ(tools_->CallLines().back(), "adb pair 192.168.1.20:37099");
  EXPECT_EQ(tools_->FedBytes(), std::vector<std::string>{"482913\n"});

  ended = dialog.StepsEnded();
  dialog.ConnectTo(L"192.168.1.20");
  ASSERT_TRUE(StepEnds(dialog, ended));
  shown = dialog.OutcomeText();
  EXPECT_NE(shown.find(WideFromAnsi("已连接 192.168.1.20:5555，手机会出现在设备列表中。")), std::wstring::npos);
  EXPECT_EQ(SendDlgItemMessageW(hwnd, IDC_W_REMEMBERED, LB_GETCOUNT, 0, 0), 1);

  ended = dialog.StepsEnded();
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_W_RECONNECT, BN_CLICKED), 0);  // one click
  ASSERT_TRUE(StepEnds(dialog, ended));
  EXPECT_EQ(tools_->CallLines().back(), "adb connect 192.168.1.20:5555");
}

TEST_F(WirelessDialogWin32Test, AnAdbTooOldToPairIsToldAndPairingIsOff) {
  tools_->On("adb version", "Android Debug Bridge version 1.0.41\nVersion 29.0.6-debian\n");
  WirelessDialogWin32 dialog(GetModuleHandleA(nullptr), tools_, SystemCodePage(), TestHooks());
  HWND hwnd = Open(dialog);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowEnabled(GetDlgItem(hwnd, IDC_W_PAIR)); }, 10s));
  EXPECT_NE(dialog.OutcomeText().find(WideFromAnsi(wireless_texts::AdbTooOldText("29.0.6-debian"))), std::wstring::npos);
}

TEST_F(WirelessDialogWin32Test, TheMainWindowsSystemMenuOffersTheDialog) {
  test::FakeTools fake;  // the fake adb on PATH, for the device watcher
  fake.On("adb", "devices", "out List of devices attached\\n\\n");
  DialogOptions options = test::ScriptedDeviceOptions();
  MainDialog main(GetModuleHandleA(nullptr), options);
  HWND hwnd = main.Create();
  ASSERT_TRUE(hwnd);
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  const int last = GetMenuItemCount(menu) - 1;
  ASSERT_GT(last, 0);
  EXPECT_EQ(GetMenuItemID(menu, last), static_cast<UINT>(IDM_WIRELESS));
  wchar_t text[64] = {};
  GetMenuStringW(menu, last, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, kWirelessEntry);
  ASSERT_TRUE(PumpUntil([&] { return main.Logic().WaitUntilIdle(0ms); }, 60s));

  // The entry opens the dialog, modal over the window; the user closes it again.
  std::atomic<bool> seen = false;
  std::jthread user([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      HWND wireless = FindWindowW(nullptr, L"无线连接");
      if (wireless && GetWindow(wireless, GW_OWNER) == hwnd) {
        seen = true;
        PostMessageW(wireless, WM_CLOSE, 0, 0);
        return;
      }
      std::this_thread::yield();
    }
  });
  PostMessageW(hwnd, WM_SYSCOMMAND, IDM_WIRELESS, 0);
  EXPECT_TRUE(PumpUntil([&] { return seen.load(); }, 30s));
  user.request_stop();
}

}  // namespace
}  // namespace droplet
