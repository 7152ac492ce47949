// The "无线连接" dialog's Win32 window over scripted adb answers: a wrong pairing code is told,
// connecting by address is told and remembered, the main window's system menu offers the dialog;
// and a screenshot of its QR code is written (with the payload beside it) for zbarimg, which the
// test wireless_qr_decodes_windows runs on this machine afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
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

// Drives the real windows of the wireless dialog and the main window while scripted tools or a
// fake adb answer, so no phone is needed. Most dialog tests note the count of ended steps, start
// an action, pump messages until the count grows, and then read the outcome text, the controls and
// the recorded adb calls. Where a dialog or menu runs its own modal loop on the test's thread, a
// second thread plays the user, finds the window and closes it. The tests work on the real
// desktop, so they share its screen, clipboard and window list with whatever else runs there.
constexpr const char* kAdb34 = "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\n";

// Keeps the default hooks but for the pause, which here takes no time and returns true until a
// stop is requested, so the flow's waits cost the tests nothing and a stop is still seen.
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
  // A positive height makes the rows run bottom-up, the order a BMP file stores them in, so the
  // bits can be written out unchanged. An image size of 0 is allowed for BI_RGB.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
  // GDI may batch its drawing; the section's bits may be read directly only after a flush.
  GdiFlush();
  // Each row is padded to a multiple of four bytes: a width of 101 gives 303 bytes of pixels and a
  // stride of 304.
  const DWORD stride = ((width * 3 + 3) / 4) * 4;
  const DWORD imageSize = stride * height;
  // The type is the letters "BM" in little-endian order, and the last field is where the pixels
  // begin: right after the two headers, as 24-bit images have no colour table.
  BITMAPFILEHEADER file{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + imageSize), 0,
                        0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), imageSize);
  // A bitmap cannot be deleted while it is selected into a device context, so the old object goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied && out.good();
}

class WirelessDialogWin32Test : public ::testing::Test {
 protected:
  test::TempDir config_;
  // Declared after config_, whose path it takes. The addresses that the dialog remembers then go
  // to the scratch folder and not to the user's own settings.
  test::ScopedEnvVar appData_{"APPDATA", config_.Path()};
  std::shared_ptr<test::ScriptedTools> tools_ = std::make_shared<test::ScriptedTools>();

  // Opens the dialog and lets its first step (the QR code's wait) end.
  HWND Open(WirelessDialogWin32& dialog) {
    HWND hwnd = dialog.Create();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // returns a window handle.
    EXPECT_TRUE(hwnd);
    EXPECT_TRUE(PumpUntil([&] { return dialog.StepsEnded() >= 1; }, 30s));
    return hwnd;
  }
  // `before` must be read before the action starts. Read afterwards, it could already include the
  // step, and the wait would then run its full 30 s and fail. With `before` at 1, this returns
  // true once the count is 2.
  static bool StepEnds(WirelessDialogWin32& dialog, int before) {
    return PumpUntil([&] { return dialog.StepsEnded() > before; }, 30s);
  }
};

TEST_F(WirelessDialogWin32Test, ShowsItsQrCodeForZbarimg) {
  tools_->On("adb version", kAdb34);
  WirelessDialogWin32 dialog(GetModuleHandleA(nullptr), tools_, SystemCodePage(), TestHooks());
  HWND hwnd = Open(dialog);
  // A reverse search from position 0 can match only at the start, so this tests the prefix without
  // scanning the payload.
  ASSERT_EQ(dialog.QrPayload().rfind("WIFI:T:ADB;S:droplet-", 0), 0u);
  // The picture is copied from the screen, so a window lying above this one would end up in it;
  // topmost keeps the QR code uncovered.
  SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd);
  // The condition is never true, so messages are pumped for the whole 300 ms and the false result
  // is ignored.
  PumpUntil([] { return false; }, 300ms);  // lets the window manager map and paint it
  // The macro must be a string literal, since the file ending is joined to it at compile time.
  ASSERT_TRUE(SaveScreenshot(hwnd, DROPLET_WIRELESS_SHOT ".bmp"));
  // Written in binary and without a line end, so the file holds exactly the payload's bytes. The
  // temporary stream closes at the end of the statement.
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
  // The code that was typed must not be repeated in the text on screen.
  EXPECT_EQ(shown.find(L"482913"), std::wstring::npos);
  // The code is absent from the command line; it reaches adb through its input, ended by a line
  // feed.
  EXPECT_EQ(tools_->CallLines().back(), "adb pair 192.168.1.20:37099");
  EXPECT_EQ(tools_->FedBytes(), std::vector<std::string>{"482913\n"});

  ended = dialog.StepsEnded();
  // No port is given, and the expected outcome names 5555: the dialog fills in that default.
  dialog.ConnectTo(L"192.168.1.20");
  ASSERT_TRUE(StepEnds(dialog, ended));
  shown = dialog.OutcomeText();
  EXPECT_NE(shown.find(WideFromAnsi("已连接 192.168.1.20:5555，手机会出现在设备列表中。")), std::wstring::npos);
  // The failed pairing left no entry, so the one successful connection is all the list holds.
  EXPECT_EQ(SendDlgItemMessageW(hwnd, IDC_W_REMEMBERED, LB_GETCOUNT, 0, 0), 1);

  ended = dialog.StepsEnded();
  // The test selects nothing in the list beforehand, so the click alone has to be enough.
  SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDC_W_RECONNECT, BN_CLICKED), 0);  // one click
  // The earlier connection left the same last call line, so it is the growing step count that
  // shows a second connection ran.
  ASSERT_TRUE(StepEnds(dialog, ended));
  EXPECT_EQ(tools_->CallLines().back(), "adb connect 192.168.1.20:5555");
}

TEST_F(WirelessDialogWin32Test, AnAdbTooOldToPairIsToldAndPairingIsOff) {
  tools_->On("adb version", "Android Debug Bridge version 1.0.41\nVersion 29.0.6-debian\n");
  WirelessDialogWin32 dialog(GetModuleHandleA(nullptr), tools_, SystemCodePage(), TestHooks());
  HWND hwnd = Open(dialog);
  // Polled, because the button may be switched off only after the first step has been counted.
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
  // GetMenuItemCount gives -1 on failure, which makes this -2; the check below stops the test
  // then, as well as for a menu with fewer than two items.
  const int last = GetMenuItemCount(menu) - 1;
  ASSERT_GT(last, 0);
  EXPECT_EQ(GetMenuItemID(menu, last), static_cast<UINT>(IDM_WIRELESS));
  wchar_t text[64] = {};
  GetMenuStringW(menu, last, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, kWirelessEntry);
  ASSERT_TRUE(PumpUntil([&] { return main.Logic().WaitUntilIdle(0ms); }, 60s));

  // The entry opens the dialog, modal over the window; the user closes it again.
  std::atomic<bool> seen = false;
  // The test's thread is inside the dialog's modal loop while it is open, so another thread has to
  // close it. Declared after `seen`, the thread is stopped and joined before that flag goes.
  std::jthread user([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      HWND wireless = FindWindowW(nullptr, L"无线连接");
      // Another window could bear the same title; the owner shows that this one belongs to this
      // test's main window.
      if (wireless && GetWindow(wireless, GW_OWNER) == hwnd) {
        seen = true;
        PostMessageW(wireless, WM_CLOSE, 0, 0);
        return;
      }
      std::this_thread::yield();
    }
  });
  // Posted, so that the modal loop starts from within PumpUntil, which looks at `seen` again once
  // the dialog has closed.
  PostMessageW(hwnd, WM_SYSCOMMAND, IDM_WIRELESS, 0);
  EXPECT_TRUE(PumpUntil([&] { return seen.load(); }, 30s));
  user.request_stop();
}

// The device box's field keeps its own edit commands, each enabled as the edit's own menu enables
// it and doing what it did, and offers the entry after them.
class DeviceBoxMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scripted before the window is created, because the start-up already asks adb for its
    // devices.
    fake_.On("adb", "devices", "out List of devices attached\\n\\n");
    hwnd_ = main_.Create();
    ASSERT_TRUE(hwnd_);
    ASSERT_TRUE(PumpUntil([&] { return main_.Logic().WaitUntilIdle(0ms); }, 60s));
    box_ = GetDlgItem(hwnd_, IDC_DEVICES);
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the structure's size is set first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(box_, &info));
    field_ = info.hwndItem;
    ASSERT_TRUE(field_) << "the device box has no edit part";
  }

  struct Item {
    UINT id;
    std::wstring text;
    bool enabled;
    bool operator==(const Item&) const = default;
    friend void PrintTo(const Item& item, std::ostream* out) {
      *out << "{" << item.id << ", " << Utf8FromWide(item.text) << ", " << (item.enabled ? "on" : "off") << "}";
    }
  };
  // The menu's items as the user sees them (a separator as id 0, without text, not enabled).
  std::vector<Item> MenuItems() const {
    // Built anew on each call, so the items show the field's selection, undo state and clipboard
    // at this moment. The caller owns the menu and destroys it.
    HMENU menu = MakeDeviceBoxMenu(box_);
    std::vector<Item> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
      const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
      const bool separator = state & MF_SEPARATOR;
      items.push_back({separator ? 0 : GetMenuItemID(menu, i), text, !separator && !(state & (MF_GRAYED | MF_DISABLED))});
    }
    DestroyMenu(menu);
    return items;
  }
  static void SetClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // On success the system owns the memory, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  }
  static std::wstring Clipboard() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      // Copied while the clipboard is open: the handle stays the clipboard's and may not be used
      // after closing it.
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  std::wstring FieldText() const {
    wchar_t text[64] = {};
    GetWindowTextW(field_, text, 64);
    return text;
  }
  void Choose(UINT id, DeviceBoxChoice expected = DeviceBoxChoice::EditCommand) const {
    EXPECT_EQ(RunDeviceBoxChoice(box_, id), expected);
  }

  // The order of these members matters: the fake adb and the options exist before the main window
  // is made, and outlast it when the fixture is torn down.
  test::FakeTools fake_;  // the fake adb on PATH, for the device watcher
  DialogOptions options_ = test::ScriptedDeviceOptions();
  MainDialog main_{GetModuleHandleA(nullptr), options_};
  HWND hwnd_ = nullptr, box_ = nullptr, field_ = nullptr;
};

TEST_F(DeviceBoxMenuTest, TheFieldsEditCommandsComeFirstAndWorkAsBefore) {
  SetWindowTextW(field_, L"Pixel 7");
  // Selects the five characters "Pixel" of "Pixel 7", which is why cut, copy and delete are
  // enabled below. Setting the text has cleared the undo state, and the clipboard text enables
  // paste.
  SendMessageW(field_, EM_SETSEL, 0, 5);
  SetClipboard(L"Mi 11");
  const Item separator{0, L"", false};
  EXPECT_EQ(MenuItems(), (std::vector<Item>{{WM_UNDO, L"撤消(&U)", false}, separator, {WM_CUT, L"剪切(&T)", true},
                                            {WM_COPY, L"复制(&C)", true}, {WM_PASTE, L"粘贴(&P)", true},
                                            {WM_CLEAR, L"删除(&D)", true}, separator, {EM_SETSEL, L"全选(&A)", true},
                                            separator, {IDM_WIRELESS, kWirelessEntry, true}}));

  Choose(WM_COPY);
  EXPECT_EQ(Clipboard(), L"Pixel");
  Choose(EM_SETSEL);
  // Start values that differ from the expected 0 and 7, so a message that wrote nothing would fail
  // the checks.
  DWORD start = 1, end = 0;
  SendMessageW(field_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 7u);
  // Indexes count the separators: 0 undo, 2 cut, 3 copy, 4 paste, 5 delete, 7 select all, 9 the
  // wireless entry.
  EXPECT_FALSE(MenuItems()[7].enabled) << "全选 with all selected";
  // The copy above replaced "Mi 11" on the clipboard, so the paste puts "Pixel" over the whole
  // selected text.
  Choose(WM_PASTE);
  EXPECT_EQ(FieldText(), L"Pixel");
  EXPECT_TRUE(MenuItems()[0].enabled) << "撤消 after a paste";
  Choose(WM_UNDO);
  EXPECT_EQ(FieldText(), L"Pixel 7");
  SendMessageW(field_, EM_SETSEL, 0, 1);
  Choose(WM_CUT);
  EXPECT_EQ(FieldText(), L"ixel 7");
  EXPECT_EQ(Clipboard(), L"P");
  SendMessageW(field_, EM_SETSEL, 0, 1);
  Choose(WM_CLEAR);
  EXPECT_EQ(FieldText(), L"xel 7");

  // Nothing selected: what needs a selection is off.
  SendMessageW(field_, EM_SETSEL, 2, 2);
  const std::vector<Item> idle = MenuItems();
  EXPECT_FALSE(idle[2].enabled);
  EXPECT_FALSE(idle[3].enabled);
  EXPECT_FALSE(idle[5].enabled);
  EXPECT_TRUE(idle[7].enabled);

  Choose(IDM_WIRELESS, DeviceBoxChoice::Wireless);
  Choose(0, DeviceBoxChoice::Nothing);  // the menu was dismissed
}

// A right click on the field shows that one menu (not the edit's alone, not ours alone); its last
// item opens the dialog.
TEST_F(DeviceBoxMenuTest, ARightClickOnTheFieldShowsTheMenuWhoseEntryOpensTheDialog) {
  std::atomic<int> items = 0;
  std::atomic<bool> opened = false;
  std::jthread user([&](std::stop_token stop) {
    HWND popup = nullptr;
    while (!stop.stop_requested() && !(popup = FindWindowW(L"#32768", nullptr))) std::this_thread::yield();
    if (!popup) return;
    // The menu belongs to the test's thread; its modal loop answers this message from the other
    // thread.
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    // Counted before the keys are sent, since choosing an item closes the menu.
    items = GetMenuItemCount(menu);
    PostMessageW(popup, WM_KEYDOWN, VK_UP, 0);  // from no item to the last
    PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    while (!stop.stop_requested()) {
      HWND wireless = FindWindowW(nullptr, L"无线连接");
      if (wireless && GetWindow(wireless, GW_OWNER) == hwnd_) {
        opened = true;
        PostMessageW(wireless, WM_CLOSE, 0, 0);
        return;
      }
      std::this_thread::yield();
    }
  });
  PostMessageW(field_, WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
  EXPECT_TRUE(PumpUntil([&] { return opened.load(); }, 30s));
  user.request_stop();
  // Six edit commands, three separators and the wireless entry. The edit's own menu alone, or the
  // entry alone, would give another count.
  EXPECT_EQ(items.load(), 10);
}

}  // namespace
}  // namespace droplet
