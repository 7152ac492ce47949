#pragma once
// One Droplet window per user's session on Windows: a named mutex in the session's namespace says
// that a Droplet runs, and an event says that its window exists. A second start with files (a file
// manager opening an APK while Droplet runs) finds that window (ui/win32/handover_window_win32.h),
// hands the files over with WM_COPYDATA and ends; without files it only brings the window forward.
#include <windows.h>

#include <string>
#include <vector>

#include "tools/unique_handle_win32.h"

namespace droplet {

class InstanceMarker {
 public:
  // Takes this user's names ("Local\Droplet-<SID>"), or opens them where another start holds them.
  InstanceMarker();

  // Another start made the names first: its window is or soon will be open.
  bool AnotherRuns() const { return anotherRuns_; }
  // This start's window exists: a second start stops waiting for it. Once.
  void WindowCreated() const;
  // Hands `arguments` (the command line's files, as given) to the window of the start that runs,
  // waiting for it a bounded time; true when the window took them. False: this start opens a
  // window of its own (no such window in time, a window that does not answer, or files beyond a
  // message's bounds).
  bool HandOver(const std::vector<std::wstring>& arguments) const;

 private:
  UniqueHandle mutex_;
  UniqueHandle windowCreated_;  // manual-reset, set once the window exists
  bool anotherRuns_ = false;
};

}  // namespace droplet
