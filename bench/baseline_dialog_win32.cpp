// The floor of Droplet.exe's start-up under Wine: a program linked like it (GDI+, the common
// controls, the same resources) that shows the main dialog's template with nothing filled in, and
// runs the same tool commands through the same runner on a thread of their own while it builds the
// dialog: the device listing, then every ready device's properties, all at once. The dialog shows
// once they are in, as Droplet's does.
#include <windows.h>
#include <commctrl.h>

#include <thread>
#include <vector>

#include "devices/device_listing.h"
#include "res/resource.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"
#include "ui/win32/gdiplus_session_win32.h"

namespace {

void RunStartupTools() {
  const droplet::Capture list = droplet::RunCommandCapture(droplet::DeviceListCommand());
  std::vector<std::jthread> queries;
  for (const droplet::Device& device : droplet::ParseDeviceListing(list.text)) {
    if (!device.Ready()) continue;
    queries.emplace_back([serial = device.serial] { droplet::RunCommandCapture(droplet::DevicePropertiesCommand(serial)); });
  }
}

std::jthread* tools = nullptr;

INT_PTR CALLBACK EmptyDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      tools->join();  // shown once the devices are in
      return TRUE;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::jthread startupTools(RunStartupTools);
  tools = &startupTools;
  droplet::GdiplusSession gdiplus;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, EmptyDialog, 0);
  return 0;
}
