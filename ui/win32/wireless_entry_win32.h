#pragma once
// Where the "无线连接…" dialog is opened from in the main window: an entry at the end of the
// window's system menu (as dialog programs add "关于…") and the device box's context menu. The
// layout keeps every control as it is.
#include <windows.h>

namespace droplet {

inline constexpr const wchar_t* kWirelessEntry = L"无线连接…";

// Appends the entry (IDM_WIRELESS) to `dialog`'s system menu, after a separator.
void AddWirelessSystemMenuEntry(HWND dialog);
// The device box's field hands its context menu to `dialog` (WM_CONTEXTMENU).
void RouteDeviceBoxContextMenu(HWND deviceBox, HWND dialog);
// For WM_CONTEXTMENU on `dialog`: true when it came from the device box and the entry was chosen.
bool WirelessChosenFromContextMenu(HWND dialog, HWND deviceBox, HWND from, LPARAM at);

}  // namespace droplet
