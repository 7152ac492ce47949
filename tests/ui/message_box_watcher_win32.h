#pragma once
// Watches for the message boxes of one process, records what each said and dismisses it, so that a
// test that makes the program show one is not blocked by it: OK, or for a Yes/No question the
// scripted answer (without one, its default button). Each box is recorded and answered once, however
// long it takes to go.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace droplet::test {

struct SeenMessageBox {
  std::string caption;
  std::string text;
  std::wstring wideText;  // every character, also those the code page lacks
  bool hasIcon = false;
  bool ownerVisible = false;  // whether the window it belongs to was showing at the time
  bool question = false;      // Yes and No buttons
  bool defaultYes = false;    // a question whose default button is Yes
};

class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(DWORD processId = GetCurrentProcessId());
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  std::vector<SeenMessageBox> Seen() const;
  // Answers for the next questions, in turn: true for Yes.
  void Answer(std::initializer_list<bool> answers);

 private:
  void Watch();
  void Dismiss(HWND box, int button);
  int NextButton(const SeenMessageBox& box);

  DWORD processId_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::deque<bool> answers_;
  std::set<HWND> answered_;  // the watcher's thread only: boxes answered that may not have gone yet
  std::thread thread_;
};

}  // namespace droplet::test
