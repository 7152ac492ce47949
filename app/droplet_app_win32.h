#pragma once
// Droplet's application object: program-wide settings, then the main dialog, modal, until it closes.
#include <optional>

#include "app/win_app_win32.h"
#include "ui/win32/gdiplus_session_win32.h"

namespace droplet {

class CDropletApp final : public WinApp {
 public:
  // The profile settings key the program names; nothing is ever stored under it.
  static constexpr const char* kRegistryKey = "应用程序向导生成的本地应用程序";

  // Runs during static initialisation: GDI+ starts before any window exists.
  CDropletApp();

  // Runs the main dialog to its end; always FALSE, so the program ends after it.
  BOOL InitInstance() override;
  // Shuts GDI+ down, after the dialog has gone.
  int ExitInstance() override;

  const char* m_pszAppName;  // the caption of every message box

 private:
  std::optional<GdiplusSession> gdiplus_;
};

}  // namespace droplet
