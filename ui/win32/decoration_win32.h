#pragma once
// The main dialog's WM_PAINT: its icon when minimised; otherwise the dialog as usual, decorated
// with the robot picture and the caption "安装器" around the IDC_ANCHOR control's corner, or in
// their place the inspected app's icon and label.
#include <windows.h>

#include <string>

#include "ui/win32/paint_objects_win32.h"

namespace droplet {

struct AppDecoration {
  GdipImage icon;      // kAppIconSide square (AppIconBitmap); empty: the robot and its caption
  std::wstring label;
};

void PaintDialog(HWND dialog, HICON icon, const AppDecoration& app);

}  // namespace droplet
