/*
 * Greys each edit command by the state the box has while the menu is being built, then turns the
 * chosen id back into a message to that same box. Nothing is kept between the two steps.
 */
#include "ui/win32/edit_menu_win32.h"

namespace droplet {
namespace {

// The items' ids are the messages they send, as in the edit's own menu.
constexpr UINT kSelectAll = EM_SETSEL;

void Append(HMENU menu, UINT id, const wchar_t* text, bool enabled) {
  AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
}

}  // namespace

void AppendEditCommands(HMENU menu, HWND edit) {
  DWORD start = 0, end = 0;
  // The positions come back through the pointers because the return value packs each into 16 bits.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
  const bool writable = !(style & ES_READONLY);
  const bool selected = end > start;
  // A password box lets its text be neither cut nor copied, though it can still be deleted.
  const bool shown = !(style & ES_PASSWORD);
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
  Append(menu, WM_UNDO, L"撤消(&U)", writable && SendMessageW(edit, EM_CANUNDO, 0, 0));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  Append(menu, WM_CUT, L"剪切(&T)", writable && selected && shown);
  Append(menu, WM_COPY, L"复制(&C)", selected && shown);
  Append(menu, WM_PASTE, L"粘贴(&P)", writable && IsClipboardFormatAvailable(CF_UNICODETEXT));
  Append(menu, WM_CLEAR, L"删除(&D)", writable && selected);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // Greyed once everything is selected: with 5 characters, 0 to 5 greys it and 0 to 3 does not.
  Append(menu, kSelectAll, L"全选(&A)", start > 0 || end < length);
}

bool RunEditCommand(HWND edit, UINT command) {
  switch (command) {
    case WM_UNDO:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
      SendMessageW(edit, command, 0, 0);
      return true;
    // Needs its own range: zeros, as sent above, would only move the caret to the start.
    case kSelectAll:
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return true;
    default:
      return false;
  }
}

}  // namespace droplet
