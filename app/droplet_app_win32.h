#pragma once
// Droplet's application object: program-wide settings, then the main dialog, modal, until it closes.
#include <optional>

#include "app/droplet_startup.h"
#include "app/win_app_win32.h"
#include "ui/win32/gdiplus_session_win32.h"

namespace droplet {

class CDropletApp final : public WinApp {
 public:
  // Runs during static initialisation: the device list is read from here on, on threads of its own,
  // while GDI+ starts and the window is built.
  CDropletApp();

  // Runs the main dialog to its end; always FALSE, so the program ends after it.
  BOOL InitInstance() override;
  // Shuts GDI+ down, after the dialog has gone.
  int ExitInstance() override;

 private:
  DropletStartup startup_;  // first: the device watcher, handed to the dialog
  std::optional<GdiplusSession> gdiplus_;
};

}  // namespace droplet
