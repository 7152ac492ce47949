#pragma once
// Start-up, one copy for every platform. The device list is read from the first moment on, on the
// watcher's own threads, while the platform readies its toolkit and builds the main window; the
// window's logic then takes the watcher and runs until the window closes. The platform's parts are
// its entry point, its toolkit, the command line's files and the window itself (app/main_qt.cpp,
// app/droplet_app_win32.cpp).
#include <functional>
#include <memory>
#include <string>

#include "devices/device_watcher.h"
#include "ui/droplet_dlg.h"

namespace droplet {

class DropletStartup {
 public:
  // Starts the device watcher at once.
  DropletStartup();

  // The main dialog's options: the program's own path (in UTF-8), for the file association.
  static DialogOptions Options(std::string programPath);

  // Hands the watcher to `logic`, the main window's, and calls `show`, which shows the window (the
  // logic's OnInitDialog before it is seen) until it closes. Once only.
  void Run(CDropletDlg& logic, const std::function<void()>& show);

 private:
  std::unique_ptr<DeviceWatcher> devices_;
};

}  // namespace droplet
