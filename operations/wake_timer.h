#pragma once
// Calls a function once a time has come. The thread timer calls it on a thread of its own, started
// when a time is first set and ended with the timer; while no time is set that thread waits on a
// condition variable and never wakes by itself. Tests give a timer whose time they move themselves.
#include <chrono>
#include <functional>
#include <memory>

namespace droplet {

class WakeTimer {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~WakeTimer() = default;
  virtual Clock::time_point Now() const = 0;
  // The function runs once `at` has come (soon when it has passed), unless Cancel comes first; a
  // time set later replaces this one.
  virtual void WakeAt(Clock::time_point at) = 0;
  virtual void Cancel() = 0;
};

// Makes the timer that calls `due`.
using WakeTimerMaker = std::function<std::unique_ptr<WakeTimer>(std::function<void()> due)>;

// Over the steady clock. `due` runs on the timer's thread and never after the timer has gone; where
// no thread can be started, nothing runs.
std::unique_ptr<WakeTimer> MakeThreadWakeTimer(std::function<void()> due);

}  // namespace droplet
