#pragma once
// Waits for a condition instead of for a guessed time.
#include <chrono>
#include <functional>

namespace droplet::test {

// Until `done` holds or `bound` has passed, runs this thread's pumps (WaitPump) and looks at `done`;
// returns whether it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

// Work that the waits of one thread do while they wait: a test's stand-in for a window, whose tasks
// run on the test thread as a window's run on its own. A pump belongs to the thread that makes it
// and pumps in that thread's waits while it lives.
class WaitPump {
 public:
  explicit WaitPump(std::function<void()> pump);
  ~WaitPump();
  WaitPump(const WaitPump&) = delete;
  WaitPump& operator=(const WaitPump&) = delete;

  // Any thread: there is work to pump; a wait pumps now rather than at its next look.
  static void Wake();

 private:
  friend bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);
  std::function<void()> pump_;
};

}  // namespace droplet::test
