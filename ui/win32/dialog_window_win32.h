#pragma once
// A dialog made from a template of the program's resources, with its dialog procedure routed to
// one virtual handler: the small piece of dialog framework the program is built on. Modal for the
// program; modeless for tests, which pump the messages themselves.
#include <windows.h>

namespace droplet {

class DialogWindow {
 public:
  DialogWindow(HINSTANCE instance, int templateId) : instance_(instance), templateId_(templateId) {}
  // Destroys a modeless window that is still open (without the derived handler, which has gone:
  // a derived class calls End in its own destructor).
  virtual ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // The window is a Unicode one, so that its controls keep characters the ANSI code page lacks.
  // Runs the dialog in its own modal loop, owned by `owner` where given; returns the code it ended with.
  INT_PTR DoModal(HWND owner = nullptr);
  // Creates the dialog modeless and returns once it has initialised; the caller pumps messages.
  HWND Create(HWND owner = nullptr);

  HWND Handle() const { return hwnd_; }
  HINSTANCE Instance() const { return instance_; }

 protected:
  // Ends the dialog: modal, its loop returns `code`; modeless, the window is destroyed. Nothing
  // when the window has gone.
  void End(INT_PTR code);
  // Handles one message. `result` is what the dialog procedure returns for it; returning false hands
  // the message to the default dialog handling.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) = 0;

 private:
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE instance_;
  int templateId_;
  HWND hwnd_ = nullptr;
  bool modal_ = false;
};

}  // namespace droplet
