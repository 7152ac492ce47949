#pragma once
// The system's open-file dialog for APKs and bundles: several files at once, Unicode names.
#include <windows.h>

#include <string>
#include <vector>

namespace droplet {

struct OpenFileAnswer {
  std::vector<std::wstring> paths;  // none when it was cancelled or failed
  bool tooMany = false;             // more files were chosen than its answer's buffer holds
  DWORD error = 0;                  // another failure: CommDlgExtendedError's code
};

// Modal over `owner`; returns once it is closed.
OpenFileAnswer AskForAppFiles(HWND owner);

}  // namespace droplet
