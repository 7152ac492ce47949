#include "app/droplet_app_win32.h"

#include <windows.h>
#include <commctrl.h>

#include "app/startup_win32.h"
#include "app/usage_win32.h"
#include "association/registry.h"
#include "ui/win32/main_dialog_win32.h"

namespace droplet {

CDropletApp::CDropletApp() : switch_(ParseAssociationSwitch(StartupPathArguments(GetCommandLineW()))) {
  // A switch or the usage: no window, no device list.
  if (switch_ != AssociationSwitch::None || AsksForUsage(StartupPathArguments(GetCommandLineW()))) return;
  instance_.emplace();
  if (instance_->AnotherRuns()) return;  // decided once the program runs
  startup_.emplace();
  gdiplus_.emplace();
}

BOOL CDropletApp::InitInstance() {
  if (switch_ != AssociationSwitch::None) {
    exitCode_ = static_cast<int>(RunAssociationSwitch(switch_, *MakeSystemRegistry(), ProgramPath(), SystemCodePage()));
    return FALSE;
  }
  const std::vector<std::wstring> arguments = StartupPathArguments(GetCommandLineW());
  if (!instance_) {
    ShowUsage(UsageText(kWindowsUsage));
    return FALSE;
  }
  if (instance_->AnotherRuns() && instance_->HandOver(arguments)) return FALSE;
  if (!startup_) {  // the window that runs did not take the files: this start opens its own
    startup_.emplace();
    gdiplus_.emplace();
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterForRestart();

  MainDialog dialog(m_hInstance, DropletStartup::Options(ProgramPath()));
  dialog.SetStartupPaths(arguments);
  dialog.AcceptHandovers([this] { instance_->WindowCreated(); });
  startup_->Run(dialog.Logic(), [&dialog] { dialog.DoModal(); });  // however it ends, the program ends
  return FALSE;
}

int CDropletApp::ExitInstance() {
  gdiplus_.reset();
  WinApp::ExitInstance();
  return exitCode_;
}

}  // namespace droplet
