// Resource identifiers of Droplet, shared by the resource script and the code.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_MAIN_DIALOG 102
#define IDR_ROBOT_PNG 133

#define IDC_INSTALL 1001
#define IDC_APK_PATH 1002
#define IDC_DEVICES 1003
#define IDC_LOG 1004
#define IDC_UNINSTALL 1005
#define IDC_ANCHOR 1006
#define IDC_ASSOCIATE 1007
// Made at run time over the log box while an install runs (ui/progress_layout.h).
#define IDC_PROGRESS_TEXT 1008
#define IDC_PROGRESS_BAR 1009
#define IDC_CANCEL_INSTALL 1010
