#pragma once
// Drives Droplet's dialog window from a test, as the user and the shell would: messages, drops,
// control texts, and the captions it showed.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace droplet::test {

// Dispatches this thread's messages until `done` holds; false when `timeout` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

std::string ControlText(HWND dialog, int id);
// The control's text as the window holds it, every character kept.
std::wstring ControlTextW(HWND dialog, int id);
std::vector<std::string> DeviceItems(HWND dialog);

// A drop as the shell makes it: a DROPFILES header, then the ANSI paths, each NUL-terminated,
// and one more NUL. The receiver frees it (DragFinish).
HGLOBAL MakeDrop(const std::vector<std::string>& paths);
// The same with UTF-16 paths, as the shell of a Unicode system makes it.
HGLOBAL MakeDropW(const std::vector<std::wstring>& paths);

// Test files named in UTF-16 (ReadWholeFile reads one by the name a tool was given).
std::wstring WidenAscii(const std::string& ascii);
void WriteWideNamedFile(const std::wstring& path, const std::string& content);

// Droplet's main dialog among the top-level windows of a process (the one with the device box).
HWND FindMainDialog(DWORD processId);

// Records the texts that this thread sets as `window`'s caption while it lives.
class CaptionRecorder {
 public:
  explicit CaptionRecorder(HWND window);
  ~CaptionRecorder();
  CaptionRecorder(const CaptionRecorder&) = delete;
  CaptionRecorder& operator=(const CaptionRecorder&) = delete;
  const std::vector<std::string>& Captions() const { return captions_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  HWND window_;
  HHOOK hook_;
  std::vector<std::string> captions_;
};

}  // namespace droplet::test
