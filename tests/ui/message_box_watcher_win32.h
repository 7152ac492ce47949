#pragma once
// Watches for the message boxes of one process, records what each said and dismisses it with OK,
// so that a test that makes the program show one is not blocked by it.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace droplet::test {

struct SeenMessageBox {
  std::string caption;
  std::string text;
  bool hasIcon = false;
  bool ownerVisible = false;  // whether the window it belongs to was showing at the time
};

class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(DWORD processId = GetCurrentProcessId());
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  std::vector<SeenMessageBox> Seen() const;
  std::vector<std::string> Texts() const;

 private:
  void Watch();
  void Dismiss(HWND box);

  DWORD processId_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::thread thread_;
};

}  // namespace droplet::test
