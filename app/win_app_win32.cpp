/*
 * Remembers the application object's address and drives it from start through the optional message
 * loop to its exit code.
 */
#include "app/win_app_win32.h"

namespace droplet {

WinApp* WinApp::current_ = nullptr;

WinApp::WinApp() {
  current_ = this;
}

WinApp::~WinApp() {
  current_ = nullptr;
}

int RunApplication(HINSTANCE instance) {
  WinApp* app = WinApp::Current();
  if (!app) return 1;
  app->m_hInstance = instance;
  if (app->InitInstance()) {
    MSG message;
    // Ends on WM_QUIT (0) and on an error (-1).
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return app->ExitInstance();
}

}  // namespace droplet
