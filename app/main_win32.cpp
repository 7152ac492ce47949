// The program's entry point. The application object is constructed during static initialisation;
// a worker thread that still runs a tool when the dialog has closed ends with the process.
#include <windows.h>

#include "app/droplet_app_win32.h"

droplet::CDropletApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return droplet::RunApplication(instance);
}
