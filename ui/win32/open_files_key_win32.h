#pragma once
// Ctrl+O in a dialog posts kOpenFilesMessage to it. A dialog's own message loop knows no
// accelerators: a hook of the dialog thread's message retrieval (WH_GETMESSAGE) takes the key
// from whichever of the dialog's controls has the focus, in the dialog manager's loop and in any
// other, and leaves every other key alone.
#include <windows.h>

namespace droplet {

class OpenFilesKey {
 public:
  // On the dialog's thread, once the dialog exists.
  explicit OpenFilesKey(HWND dialog);
  ~OpenFilesKey();
  OpenFilesKey(const OpenFilesKey&) = delete;
  OpenFilesKey& operator=(const OpenFilesKey&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  HWND dialog_;
  HHOOK hook_;
};

}  // namespace droplet
