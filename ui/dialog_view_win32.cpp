/*
 * Carries out the view's operations with Win32 calls on the dialog and its controls. A task posted
 * from another thread wakes the dialog with a message sent to the handle in wakeTarget_, an atomic
 * that the view shares with the queue's wake function. Attach and Detach set and clear that
 * handle, and the other methods use dialog_ in between.
 */
#include "ui/dialog_view_win32.h"

#include "ui/edit_line_breaks.h"

namespace droplet {
namespace {

bool IsMultiLineEdit(HWND control) {
  char className[16] = {};
  GetClassNameA(control, className, sizeof className);
  // Both tests are needed: the low style bits have a meaning of their own in each window class, so
  // ES_MULTILINE says something only about an Edit control.
  return lstrcmpiA(className, "Edit") == 0 && (GetWindowLongA(control, GWL_STYLE) & ES_MULTILINE) != 0;
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);  // may count more than there is, never less
  if (length <= 0) return {};
  // GetWindowTextA counts the terminator in the buffer size, hence the extra byte. Its result
  // leaves the terminator out, so the resize cuts the string to what was really copied.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
  return text;
}

}  // namespace

// The wake function captures the shared handle and not `this`, so it stays valid if someone still
// holds the queue after the view is gone.
DialogViewWin32::DialogViewWin32()
    : wakeTarget_(std::make_shared<std::atomic<HWND>>(nullptr)),
      tasks_(std::make_shared<WindowTasks>([target = wakeTarget_] {
        // Before the window exists, or once it has gone, there is nobody to wake: Attach wakes
        // it for what came before, and Detach drops what comes after.
        if (HWND dialog = target->load()) PostMessageA(dialog, kRunWindowTasksMessage, 0, 0);
      })) {}

DialogViewWin32::~DialogViewWin32() {
  Detach();
}

void DialogViewWin32::Attach(HWND dialog) {
  dialog_ = dialog;
  // Stored before the message is posted, so that a task queued from here on finds a window to
  // wake.
  wakeTarget_->store(dialog);
  PostMessageA(dialog, kRunWindowTasksMessage, 0, 0);
}

void DialogViewWin32::Detach() {
  // Cleared before the queue closes, so that later wake calls find no window to post to.
  wakeTarget_->store(nullptr);
  tasks_->Close();
  dialog_ = nullptr;
}

std::string DialogViewWin32::GetItemText(int id) {
  return WindowText(GetDlgItem(dialog_, id));
}

void DialogViewWin32::SetItemText(int id, const std::string& text) {
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return;
  // A multi-line edit needs its line breaks converted; other controls get the text as it is.
  SetWindowTextA(control, IsMultiLineEdit(control) ? ToEditLineBreaks(text).c_str() : text.c_str());
}

void DialogViewWin32::SetCaption(const std::string& text) {
  if (dialog_) SetWindowTextA(dialog_, text.c_str());
}

void DialogViewWin32::AddDevice(const std::string& label) {
  SendDlgItemMessageA(dialog_, IDC_DEVICES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
}

int DialogViewWin32::DeviceCount() {
  const LRESULT count = SendDlgItemMessageA(dialog_, IDC_DEVICES, CB_GETCOUNT, 0, 0);
  return count == CB_ERR ? 0 : static_cast<int>(count);
}

void DialogViewWin32::SelectDevice(int index) {
  // An index of -1 clears the selection.
  SendDlgItemMessageA(dialog_, IDC_DEVICES, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int DialogViewWin32::SelectedDevice() {
  const LRESULT index = SendDlgItemMessageA(dialog_, IDC_DEVICES, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

void DialogViewWin32::ShowMessage(const std::string& text, MessageIcon icon) {
  const UINT style = MB_OK | (icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
  MessageBoxA(dialog_, text.c_str(), kApplicationName, style);
}

}  // namespace droplet
