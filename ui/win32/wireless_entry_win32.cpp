#include "ui/win32/wireless_entry_win32.h"

#include <commctrl.h>

#include "res/resource.h"

namespace droplet {
namespace {

constexpr UINT_PTR kSubclassId = 0x57;  // the field's one subclass of ours

LRESULT CALLBACK FieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR dialog) {
  if (message == WM_CONTEXTMENU) return SendMessageW(reinterpret_cast<HWND>(dialog), WM_CONTEXTMENU, wParam, lParam);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(field, FieldProcedure, kSubclassId);
  return DefSubclassProc(field, message, wParam, lParam);
}

}  // namespace

void AddWirelessSystemMenuEntry(HWND dialog) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, IDM_WIRELESS, kWirelessEntry);
}

void RouteDeviceBoxContextMenu(HWND deviceBox, HWND dialog) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (GetComboBoxInfo(deviceBox, &info) && info.hwndItem)
    SetWindowSubclass(info.hwndItem, FieldProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(dialog));
}

bool WirelessChosenFromContextMenu(HWND dialog, HWND deviceBox, HWND from, LPARAM at) {
  if (from != deviceBox && !IsChild(deviceBox, from)) return false;
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {  // from the keyboard: below the box
    RECT box{};
    GetWindowRect(deviceBox, &box);
    point = {box.left, box.bottom};
  }
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, IDM_WIRELESS, kWirelessEntry);
  const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog, nullptr);
  DestroyMenu(menu);
  return chosen == IDM_WIRELESS;
}

}  // namespace droplet
