#pragma once
// The main dialog's Win32 window (template IDD_MAIN_DIALOG): routes its messages to CDropletDlg and
// is the view that CDropletDlg works on.
#include <windows.h>
#include <shellapi.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/win32/dialog_view_win32.h"
#include "ui/win32/dialog_window_win32.h"
#include "ui/win32/open_files_key_win32.h"
#include "ui/droplet_dlg.h"
#include "ui/win32/path_aliases_win32.h"

namespace droplet {

class MainDialog final : public DialogWindow {
 public:
  // `aliasOptions`: where the stand-ins for names the code page cannot hold are made (tests).
  MainDialog(HINSTANCE instance, DialogOptions options, PathAliasOptions aliasOptions = {});
  // Closes the task queue first, so that no worker reaches the window or the view again, then
  // CDropletDlg drops the operations that still wait.
  ~MainDialog() override;

  // The path from the command line, as the system gave it; before the window is created.
  void SetStartupPath(const std::wstring& path);
  void SetStartupPaths(const std::vector<std::wstring>& paths);

  // This window is the program's own: it answers a second start's query (HandoverQueryMessage), so
  // that the start finds it. `created` runs once the window exists. Before the window is created.
  // (The files a second start sends with WM_COPYDATA are taken as a drop, once no message box or
  // question is open on the window.)
  void AcceptHandovers(std::function<void()> created);

  CDropletDlg& Logic() { return dlg_; }
  DialogViewWin32& View() { return view_; }
  HICON Icon() const { return m_hIcon; }

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnInitDialog();
  void OnDropFiles(HDROP drop);
  // Each path as a drop's, with the stand-ins that the core is given for names the code page lacks.
  void TakeFiles(const std::vector<std::wstring>& paths);
  // A second start's message: false when it is refused (not ours, or a fault in it).
  bool OnCopyData(const COPYDATASTRUCT* data);
  // The first of the handed files' lists as a drop, when no modal window is open on this one; the
  // next one after it.
  void TakeNextHandedFiles();
  void ComeForward();
  bool OnCommand(WORD id, WORD code);
  // The "无线连接" dialog, modal over this window (which goes on showing the devices).
  void OpenWireless();

  HICON m_hIcon;           // shared icon of the resources: never destroyed
  std::shared_ptr<PathAliasesWin32> aliases_;  // its copies go when the dialog has gone
  std::vector<std::shared_ptr<const void>> startupFiles_;  // the start-up paths' stand-ins, until the box holds them
  std::shared_ptr<ToolRunner> tools_;  // the operations' tools, for the wireless dialog too
  CodePage codePage_;
  bool acceptHandovers_ = false;
  std::function<void()> created_;
  std::deque<std::vector<std::wstring>> handed_;  // handed over, not yet taken
  bool takingHanded_ = false;
  std::optional<OpenFilesKey> openFilesKey_;  // while the window exists
  DialogViewWin32 view_;   // declared before dlg_, which holds a reference to it
  CDropletDlg dlg_;
};

}  // namespace droplet
