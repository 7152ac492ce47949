#pragma once
// Where the "无线连接…" dialog is opened from in the main window: an entry at the end of the
// window's system menu (as dialog programs add "关于…") and the device box's context menu, below the
// commands its field's own menu offers. The layout keeps every control as it is.
#include <windows.h>

namespace droplet {

inline constexpr const wchar_t* kWirelessEntry = L"无线连接…";

// Appends the entry (IDM_WIRELESS) to `dialog`'s system menu, after a separator.
void AddWirelessSystemMenuEntry(HWND dialog);
// The device box's field hands its context menu to `dialog` (WM_CONTEXTMENU).
void RouteDeviceBoxContextMenu(HWND deviceBox, HWND dialog);

// The device box's context menu: its field's own edit commands (edit_menu_win32.h), which keep
// working as they did, then the entry.
HMENU MakeDeviceBoxMenu(HWND deviceBox);
enum class DeviceBoxChoice { NotOurs, Wireless, EditCommand, Nothing };
// Carries out what was chosen from that menu (0: nothing): an edit command on the field.
DeviceBoxChoice RunDeviceBoxChoice(HWND deviceBox, UINT chosen);
// For WM_CONTEXTMENU on `dialog`: shows the device box's menu when it came from the box (NotOurs
// otherwise) and carries out the choice.
DeviceBoxChoice ShowDeviceBoxMenu(HWND dialog, HWND deviceBox, HWND from, LPARAM at);

}  // namespace droplet
