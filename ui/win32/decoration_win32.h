#pragma once
// The main dialog's WM_PAINT: its icon when minimised; otherwise the dialog as usual, decorated
// with the robot picture and the caption "安装器" around the IDC_ANCHOR control's corner.
#include <windows.h>

namespace droplet {

void PaintDialog(HWND dialog, HICON icon);

}  // namespace droplet
