#pragma once
// The main dialog's Win32 window (template IDD_MAIN_DIALOG): routes its messages to CDropletDlg and
// is the view that CDropletDlg works on.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "ui/win32/dialog_view_win32.h"
#include "ui/win32/dialog_window_win32.h"
#include "ui/droplet_dlg.h"

namespace droplet {

class MainDialog final : public DialogWindow {
 public:
  MainDialog(HINSTANCE instance, DialogOptions options);
  // Closes the task queue first, so that no worker reaches the window or the view again, then
  // CDropletDlg drops the operations that still wait.
  ~MainDialog() override;

  void SetStartupPath(const std::string& path) { dlg_.SetStartupPath(path); }

  CDropletDlg& Logic() { return dlg_; }
  DialogViewWin32& View() { return view_; }
  HICON Icon() const { return m_hIcon; }

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnInitDialog();
  void OnDropFiles(HDROP drop);
  bool OnCommand(WORD id, WORD code);

  HICON m_hIcon;           // shared icon of the resources: never destroyed
  DialogViewWin32 view_;   // declared before dlg_, which holds a reference to it
  CDropletDlg dlg_;
};

}  // namespace droplet
