#pragma once
// Droplet's application object: program-wide settings, then the main dialog, modal, until it closes.
#include <optional>

#include "app/droplet_startup.h"
#include "app/instance_win32.h"
#include "app/win_app_win32.h"
#include "association/association_switch.h"
#include "ui/win32/gdiplus_session_win32.h"

namespace droplet {

class CDropletApp final : public WinApp {
 public:
  // Runs during static initialisation: the device list is read from here on, on threads of its own,
  // while GDI+ starts and the window is built. With an association switch on the command line
  // (--associate, --unassociate) or the usage asked for, nothing of that starts; nor while another
  // start's window runs, which this start hands its files to instead.
  CDropletApp();

  // Runs the main dialog to its end, or the association switch without a window; always FALSE, so
  // the program ends after it.
  BOOL InitInstance() override;
  // Shuts GDI+ down, after the dialog has gone. The exit code is the switch's outcome, else 0.
  int ExitInstance() override;

 private:
  AssociationSwitch switch_;
  int exitCode_ = 0;
  std::optional<InstanceMarker> instance_;  // none for a switch or the usage
  std::optional<DropletStartup> startup_;  // first: the device watcher, handed to the dialog; none for a switch
  std::optional<GdiplusSession> gdiplus_;
};

}  // namespace droplet
