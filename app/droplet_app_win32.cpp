#include "app/droplet_app_win32.h"

#include <windows.h>
#include <commctrl.h>

#include "app/startup_win32.h"
#include "app/usage_win32.h"
#include "ui/win32/main_dialog_win32.h"

namespace droplet {

CDropletApp::CDropletApp() { gdiplus_.emplace(); }

BOOL CDropletApp::InitInstance() {
  const std::vector<std::wstring> arguments = StartupPathArguments(GetCommandLineW());
  if (AsksForUsage(arguments)) {
    ShowUsage(UsageText(kWindowsUsage));
    return FALSE;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterForRestart();

  MainDialog dialog(m_hInstance, DropletStartup::Options(ProgramPath()));
  dialog.SetStartupPaths(arguments);
  startup_.Run(dialog.Logic(), [&dialog] { dialog.DoModal(); });  // however it ends, the program ends
  return FALSE;
}

int CDropletApp::ExitInstance() {
  gdiplus_.reset();
  return WinApp::ExitInstance();
}

}  // namespace droplet
