/*
 * Pumps messages, reads control texts, builds drop blocks and records captions, so that a test can
 * work the dialog from outside. Waiting and recording both belong to the calling thread: PumpUntil
 * dispatches that thread's queue, and a recorder hooks the thread that constructs it. The hook
 * finds its recorder through one global pointer, so the lifetimes of two recorders must not
 * overlap.
 */
#include "tests/ui/dialog_driver_win32.h"

#include <shlobj.h>

#include <cstring>
#include <thread>

#include "res/resource.h"
#include "tools/unique_handle_win32.h"

namespace droplet::test {

// The queue is drained before `done` is asked, because a dispatched message may be what makes it
// hold. `done` comes before the deadline, so even a zero timeout gets one pump and one check.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Wakes for new input or after 10 ms, so a condition that another thread makes true without a
    // message is noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string ControlText(HWND dialog, int id) {
  // Messages rather than GetWindowText, which reads no control text of another process.
  HWND control = GetDlgItem(dialog, id);
  const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The length asked for first may exceed the real one; the count WM_GETTEXT returns, which leaves
  // out the NUL, is the one to keep.
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::wstring ControlTextW(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The size passed is in UTF-16 units, not bytes.
  const LRESULT copied = SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::vector<std::string> DeviceItems(HWND dialog) {
  std::vector<std::string> items;
  const LRESULT count = SendDlgItemMessageA(dialog, IDC_DEVICES, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendDlgItemMessageA(dialog, IDC_DEVICES, CB_GETLBTEXTLEN, i, 0);
    std::string item(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendDlgItemMessageA(dialog, IDC_DEVICES, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
    // CB_ERR is negative: a failed copy leaves an empty item, so later items keep their index in
    // the box.
    item.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    items.push_back(item);
  }
  return items;
}

// One byte beyond the header is for the closing NUL, which GMEM_ZEROINIT supplies. With "a.apk"
// and "bc.apk" the size is the header plus 1 + 6 + 7 = 14 bytes.
HGLOBAL MakeDrop(const std::vector<std::string>& paths) {
  std::size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& path : paths) size += path.size() + 1;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  char* next = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
  for (const std::string& path : paths) {
    std::memcpy(next, path.c_str(), path.size() + 1);
    next += path.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

HGLOBAL MakeDropW(const std::vector<std::wstring>& paths) {
  std::size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::wstring& path : paths) size += (path.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* next = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    // The copy counts bytes while `next` steps in characters: "a.apk" copies 12 bytes and moves on
    // by 6.
    std::memcpy(next, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    next += path.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

// Widens each char by value with no decoding, so it holds for ASCII only.
std::wstring WidenAscii(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

void WriteWideNamedFile(const std::wstring& path, const std::string& content) {
  const UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  // A file that cannot be created is not reported here; the caller finds it missing.
  if (!file) return;
  DWORD written = 0;
  WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
}

namespace {

struct DialogSearch {
  DWORD processId;
  HWND found = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search.processId && GetDlgItem(window, IDC_DEVICES)) {
    search.found = window;
    // FALSE ends the enumeration at the first match; EnumWindows then returns FALSE too, so the
    // result is read from `found`, which stays null without a match.
    return FALSE;
  }
  return TRUE;
}

// A hook procedure gets no user parameter, hence a global.
CaptionRecorder* recorder = nullptr;  // the one that the hook serves

}  // namespace

HWND FindMainDialog(DWORD processId) {
  DialogSearch search{processId};
  EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

CaptionRecorder::CaptionRecorder(HWND window) : window_(window) {
  recorder = this;
  // A null module with this thread's id limits the hook to this thread, with the procedure in this
  // process.
  hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
}

CaptionRecorder::~CaptionRecorder() {
  UnhookWindowsHookEx(hook_);
  recorder = nullptr;
}

LRESULT CALLBACK CaptionRecorder::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && recorder) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->hwnd == recorder->window_ && call->message == WM_SETTEXT && call->lParam) {
      // The dialog is a Unicode window: its texts come as UTF-16, recorded in the ANSI code page.
      const auto* text = reinterpret_cast<const wchar_t*>(call->lParam);
      // With -1 the count includes the NUL: "ok" gives 3 bytes, cut to 2 below. A failed
      // conversion gives 0, and an empty caption is recorded.
      const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
      std::string caption(bytes > 0 ? static_cast<std::size_t>(bytes) : 1, '\0');
      WideCharToMultiByte(CP_ACP, 0, text, -1, caption.data(), bytes, nullptr, nullptr);
      caption.resize(caption.size() - 1);
      recorder->captions_.push_back(caption);
    }
  }
  // Passed on in every case, so other hooks still see the message.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace droplet::test
