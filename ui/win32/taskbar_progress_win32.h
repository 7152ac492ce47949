#pragma once
// The progress of the installs on the window's taskbar button (ITaskbarList3), on the window's
// thread. A system without it (or a shell that refuses it) shows the bar in the window only.
#include <windows.h>

#include "operations/operation_sink.h"

struct ITaskbarList3;

namespace droplet {

class TaskbarProgressWin32 {
 public:
  TaskbarProgressWin32() = default;
  ~TaskbarProgressWin32();
  TaskbarProgressWin32(const TaskbarProgressWin32&) = delete;
  TaskbarProgressWin32& operator=(const TaskbarProgressWin32&) = delete;

  void Show(HWND window, const InstallProgress& progress);

 private:
  bool tried_ = false;
  bool comStarted_ = false;
  ITaskbarList3* taskbar_ = nullptr;  // released with this object
};

}  // namespace droplet
