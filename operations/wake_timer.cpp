/*
 * One mutex guards the wanted time and the ending flag; WakeAt, Cancel and the destructor change
 * them and notify, and Run reads both afresh after each wake. A spurious or early wake therefore
 * just goes round the loop again.
 */
#include "operations/wake_timer.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace droplet {
namespace {

class ThreadWakeTimer : public WakeTimer {
 public:
  explicit ThreadWakeTimer(std::function<void()> due) : due_(std::move(due)) {}
  ~ThreadWakeTimer() override {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    changed_.notify_one();
    // Waits for a call of due_ that is under way, so due_ must not destroy its own timer: the
    // thread would join itself.
    if (thread_.joinable()) thread_.join();
  }

  Clock::time_point Now() const override { return Clock::now(); }

  void WakeAt(Clock::time_point at) override {
    {
      std::lock_guard lock(mutex_);
      if (ending_) return;
      at_ = at;
      if (!thread_.joinable() && !startFailed_) {
        try {
          thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
          startFailed_ = true;  // the time passes unseen: what waits for it waits for the next event
        }
      }
    }
    changed_.notify_one();
  }

  void Cancel() override {
    {
      std::lock_guard lock(mutex_);
      if (!at_) return;
      at_.reset();
    }
    // Woken now rather than at the time that no longer holds.
    changed_.notify_one();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
      if (!at_) {
        changed_.wait(lock);
      } else if (Clock::now() < *at_) {
        changed_.wait_until(lock, *at_);
      } else {
        // Cleared before the call, which runs with the lock released: due_ may itself call WakeAt
        // or Cancel without a deadlock, and a time it sets is still there afterwards.
        at_.reset();
        lock.unlock();
        due_();
        lock.lock();
      }
    }
  }

  std::function<void()> due_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Clock::time_point> at_;
  bool ending_ = false;
  bool startFailed_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<WakeTimer> MakeThreadWakeTimer(std::function<void()> due) {
  return std::make_unique<ThreadWakeTimer>(std::move(due));
}

}  // namespace droplet
