#include "ui/win32/wireless_entry_win32.h"

#include <commctrl.h>

#include "res/resource.h"
#include "ui/win32/edit_menu_win32.h"

namespace droplet {
namespace {

constexpr UINT_PTR kSubclassId = 0x57;  // the field's one subclass of ours

LRESULT CALLBACK FieldProcedure(HWND field, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR dialog) {
  if (message == WM_CONTEXTMENU) return SendMessageW(reinterpret_cast<HWND>(dialog), WM_CONTEXTMENU, wParam, lParam);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(field, FieldProcedure, kSubclassId);
  return DefSubclassProc(field, message, wParam, lParam);
}

// The edit part of the device box (a drop-down combo box), if it has one.
HWND FieldOf(HWND deviceBox) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(deviceBox, &info) ? info.hwndItem : nullptr;
}

}  // namespace

void AddWirelessSystemMenuEntry(HWND dialog) {
  HMENU menu = GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, IDM_WIRELESS, kWirelessEntry);
}

void RouteDeviceBoxContextMenu(HWND deviceBox, HWND dialog) {
  if (HWND field = FieldOf(deviceBox)) {
    SetWindowSubclass(field, FieldProcedure, kSubclassId, reinterpret_cast<DWORD_PTR>(dialog));
  }
}

HMENU MakeDeviceBoxMenu(HWND deviceBox) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  if (HWND field = FieldOf(deviceBox)) {
    AppendEditCommands(menu, field);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenuW(menu, MF_STRING, IDM_WIRELESS, kWirelessEntry);
  return menu;
}

DeviceBoxChoice RunDeviceBoxChoice(HWND deviceBox, UINT chosen) {
  if (chosen == IDM_WIRELESS) return DeviceBoxChoice::Wireless;
  HWND field = FieldOf(deviceBox);
  if (field && RunEditCommand(field, chosen)) return DeviceBoxChoice::EditCommand;
  return DeviceBoxChoice::Nothing;
}

DeviceBoxChoice ShowDeviceBoxMenu(HWND dialog, HWND deviceBox, HWND from, LPARAM at) {
  if (from != deviceBox && !IsChild(deviceBox, from)) return DeviceBoxChoice::NotOurs;
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {  // from the keyboard: below the box
    RECT box{};
    GetWindowRect(deviceBox, &box);
    point = {box.left, box.bottom};
  }
  // As the edit's own menu does: its commands act on the field, which has the focus meanwhile.
  if (HWND field = FieldOf(deviceBox); field && GetFocus() != field) SetFocus(field);
  HMENU menu = MakeDeviceBoxMenu(deviceBox);
  if (!menu) return DeviceBoxChoice::Nothing;
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, 0, dialog, nullptr));
  DestroyMenu(menu);
  return RunDeviceBoxChoice(deviceBox, chosen);
}

}  // namespace droplet
