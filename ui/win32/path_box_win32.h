#pragma once
// The path box's part in the dialog's keys and clicks, its template's style unchanged: Enter (without
// Shift or Ctrl, which still break the line) is told to the dialog (kPathEnteredMessage) instead
// of breaking the line; a double click is offered to the dialog first (kPathDoubleClickMessage);
// and the focus going from the box to another of the dialog's controls is told to it afterwards
// (kPathLeftMessage, posted).
#include <windows.h>

namespace droplet {

// False when the box could not be watched: it then breaks the line on Enter, as before.
bool WatchPathBox(HWND edit, HWND dialog);

}  // namespace droplet
