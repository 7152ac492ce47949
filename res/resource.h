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
#define IDC_PROGRESS_PANEL 1011  // under the three, over the log's text from the progress text down

// The "无线连接" dialog.
#define IDD_WIRELESS 103
#define IDC_W_QR 1101
#define IDC_W_QR_STEPS 1102
#define IDC_W_NEW_QR 1103
#define IDC_W_CODE_ADDRESS 1104
#define IDC_W_CODE_PORT 1105
#define IDC_W_CODE 1106
#define IDC_W_PAIR 1107
#define IDC_W_ADDRESS 1108
#define IDC_W_CONNECT 1109
#define IDC_W_DISCONNECT 1110
#define IDC_W_REMEMBERED 1111
#define IDC_W_RECONNECT 1112
#define IDC_W_OUTCOME 1113
#define IDC_W_STOP 1114
// The main window's system menu entry that opens it (a multiple of 16 below 0xF000).
#define IDM_WIRELESS 0x0110
