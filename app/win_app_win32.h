#pragma once
// The application object's base and the program's entry routine: the small piece of application
// framework the program is built on. The program has exactly one application object, a global.
#include <windows.h>

namespace droplet {

class WinApp {
 public:
  WinApp();
  virtual ~WinApp();
  WinApp(const WinApp&) = delete;
  WinApp& operator=(const WinApp&) = delete;

  // Starts the program; FALSE ends it without a message loop of its own (a modal dialog that
  // has run to its end brings its own).
  virtual BOOL InitInstance() = 0;
  // Runs as the program ends; the value is the process's exit code.
  virtual int ExitInstance() { return 0; }

  static WinApp* Current() { return current_; }

  HINSTANCE m_hInstance = nullptr;

 private:
  static WinApp* current_;
};

// The entry routine: InitInstance, then the message loop when it asked for one, then ExitInstance.
int RunApplication(HINSTANCE instance);

}  // namespace droplet
