#include "ui/win32/open_files_key_win32.h"

#include <algorithm>
#include <vector>

#include "ui/win32/dialog_messages_win32.h"

namespace droplet {
namespace {

// The dialogs of this thread that take the key; a hook of this thread alone reads it.
thread_local std::vector<HWND> dialogs;

bool OnlyCtrlDown() {
  return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0;
}

}  // namespace

OpenFilesKey::OpenFilesKey(HWND dialog)
    : dialog_(dialog), hook_(SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, GetCurrentThreadId())) {
  dialogs.push_back(dialog_);
}

OpenFilesKey::~OpenFilesKey() {
  if (hook_) UnhookWindowsHookEx(hook_);
  std::erase(dialogs, dialog_);
}

LRESULT CALLBACK OpenFilesKey::Hook(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_KEYDOWN && message->wParam == 'O' &&
      OnlyCtrlDown()) {
    const HWND root = GetAncestor(message->hwnd, GA_ROOT);
    if (std::find(dialogs.begin(), dialogs.end(), root) != dialogs.end()) {
      PostMessageW(root, kOpenFilesMessage, 0, 0);
      message->message = WM_NULL;  // the key goes no further
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace droplet
