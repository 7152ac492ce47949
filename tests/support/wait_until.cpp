#include "tests/support/wait_until.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace droplet::test {
namespace {

constexpr std::chrono::milliseconds kLookAgain{10};

thread_local std::vector<WaitPump*> threadPumps;  // the pumps of this thread, in the order they were made

// Wakes the waits for work to pump.
struct WakeUps {
  std::mutex mutex;
  std::condition_variable woken;
  unsigned long long count = 0;
};

WakeUps& Shared() {
  static WakeUps* const wakeUps = new WakeUps;  // never destroyed: a worker may wake while the program ends
  return *wakeUps;
}

}  // namespace

WaitPump::WaitPump(std::function<void()> pump) : pump_(std::move(pump)) { threadPumps.push_back(this); }

WaitPump::~WaitPump() { std::erase(threadPumps, this); }

void WaitPump::Wake() {
  WakeUps& shared = Shared();
  {
    std::lock_guard lock(shared.mutex);
    ++shared.count;
  }
  shared.woken.notify_all();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  WakeUps& shared = Shared();
  for (;;) {
    unsigned long long seen;
    {
      std::lock_guard lock(shared.mutex);
      seen = shared.count;
    }
    // A task may make or drop a pump: each pump that was there runs while it still is.
    const std::vector<WaitPump*> pumps = threadPumps;
    for (WaitPump* pump : pumps) {
      if (std::find(threadPumps.begin(), threadPumps.end(), pump) != threadPumps.end()) pump->pump_();
    }
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::unique_lock lock(shared.mutex);
    shared.woken.wait_until(lock, std::min(deadline, now + kLookAgain), [&] { return shared.count != seen; });
  }
}

}  // namespace droplet::test
