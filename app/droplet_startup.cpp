/*
 * Holds the device watcher from construction until Run moves it to the dialog's logic, which has
 * it before the window shows.
 */
#include "app/droplet_startup.h"

namespace droplet {

DropletStartup::DropletStartup() : devices_(std::make_unique<DeviceWatcher>()) {}

DialogOptions DropletStartup::Options(std::string programPath) {
  DialogOptions options;
  options.programPath = std::move(programPath);
  options.keepHistory = true;
  return options;
}

void DropletStartup::Run(CDropletDlg& logic, const std::function<void()>& show) {
  logic.UseDeviceWatcher(std::move(devices_));
  show();
}

}  // namespace droplet
