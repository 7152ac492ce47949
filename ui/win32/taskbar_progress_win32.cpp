#include "ui/win32/taskbar_progress_win32.h"

#include <objbase.h>
#include <shobjidl.h>

#include "ui/progress_layout.h"

namespace droplet {

TaskbarProgressWin32::~TaskbarProgressWin32() {
  if (taskbar_) taskbar_->Release();
  if (comStarted_) CoUninitialize();
}

void TaskbarProgressWin32::Show(HWND window, const InstallProgress& progress) {
  if (!tried_) {
    tried_ = true;
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    comStarted_ = SUCCEEDED(started);  // S_FALSE too: it was started already, and is ended once more
    void* made = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &made))) {
      taskbar_ = static_cast<ITaskbarList3*>(made);
      if (FAILED(taskbar_->HrInit())) {
        taskbar_->Release();
        taskbar_ = nullptr;
      }
    }
  }
  if (!taskbar_ || !window) return;
  switch (progress.phase) {
    case InstallProgress::Phase::Idle:
      taskbar_->SetProgressState(window, TBPF_NOPROGRESS);
      break;
    case InstallProgress::Phase::Sending:
      taskbar_->SetProgressState(window, TBPF_NORMAL);
      taskbar_->SetProgressValue(window, static_cast<ULONGLONG>(progress.permille), kProgressRange);
      break;
    case InstallProgress::Phase::Installing:
      taskbar_->SetProgressState(window, TBPF_INDETERMINATE);
      break;
  }
}

}  // namespace droplet
