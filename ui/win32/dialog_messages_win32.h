#pragma once
// The main dialog's private messages, numbered in one place.
#include <windows.h>

namespace droplet {

// Asks the dialog's thread to run the queued window tasks.
inline constexpr UINT kRunWindowTasksMessage = WM_APP + 1;
// Asks the device box to show its newly chosen item's label (DialogViewWin32::ShowSelectedLabel),
// once the box has shown it whole.
inline constexpr UINT kShowDeviceLabelMessage = WM_APP + 2;
// From the path box: Enter was pressed in it.
inline constexpr UINT kPathEnteredMessage = WM_APP + 3;
// From the path box: the focus has gone from it to another control of the dialog.
inline constexpr UINT kPathLeftMessage = WM_APP + 4;
// From the path box: a double click in it; the answer is TRUE when the dialog took the click.
inline constexpr UINT kPathDoubleClickMessage = WM_APP + 5;
// Ctrl+O was pressed in the dialog: the open-file dialog is to open.
inline constexpr UINT kOpenFilesMessage = WM_APP + 6;
// Posted to itself: the handed files are taken after the second start's message has been answered.
inline constexpr UINT kTakeHandedFilesMessage = WM_APP + 7;

}  // namespace droplet
