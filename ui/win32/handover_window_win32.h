#pragma once
// How a second start of Droplet.exe finds the window already open (app/instance_win32.*): it asks
// each dialog of the desktop with this registered message, and the program's main window alone
// answers kWideHandoverMagic (ui/handed_files.h); then it sends the files with WM_COPYDATA.
#include <windows.h>

namespace droplet {

inline UINT HandoverQueryMessage() {
  static const UINT message = RegisterWindowMessageW(L"Droplet.HandoverQuery.1");
  return message;
}

}  // namespace droplet
