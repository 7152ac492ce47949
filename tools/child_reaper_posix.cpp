#include "tools/child_reaper_posix.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace droplet {
namespace {

// Without a descriptor to wait on (none left to open), the children are looked at this often.
constexpr int kLookAgainMs = 100;

class Reaper {
 public:
  static Reaper& Instance() {
    static Reaper reaper;
    return reaper;
  }

  void Stop() {
    std::jthread ending;
    {
      std::lock_guard lock(mutex_);
      ending = std::move(thread_);
    }
    // Destroyed here: stop requested, then joined, outside the lock the thread takes.
  }

  void Add(pid_t pid) {
    UniqueFd ended = ChildEndDescriptor(pid);
    std::lock_guard lock(mutex_);
    children_.push_back({pid, std::move(ended)});
    if (running_) {
      Wake();
      return;
    }
    try {
      thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });  // joins the one that ended
      running_ = true;
    } catch (const std::system_error&) {
      children_.pop_back();  // no thread to be had: the child stays a zombie until this process ends
    }
  }

 private:
  struct Child {
    pid_t pid;
    UniqueFd ended;  // readable once the child has ended
  };

  Reaper() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  void Wake() {
    const eventfd_t one = 1;
    (void)!write(wake_.Get(), &one, sizeof one);
  }

  // Reaps what has ended; false when no child is left (or the program ends), which ends the thread.
  bool ReapEnded(std::stop_token& stop, std::vector<pollfd>& watch, int& timeout) {
    std::lock_guard lock(mutex_);
    std::erase_if(children_, [](const Child& child) {
      int status = 0;
      const pid_t reaped = waitpid(child.pid, &status, WNOHANG);
      return reaped == child.pid || (reaped < 0 && errno != EINTR);
    });
    if (children_.empty() || stop.stop_requested()) {
      running_ = false;
      return false;
    }
    watch.assign(1, pollfd{wake_.Get(), POLLIN, 0});
    timeout = wake_ ? -1 : kLookAgainMs;
    for (const Child& child : children_) {
      watch.push_back({child.ended.Get(), POLLIN, 0});  // poll passes over a negative descriptor
      if (!child.ended) timeout = kLookAgainMs;
    }
    return true;
  }

  void Run(std::stop_token stop) {
    const std::stop_callback onStop(stop, [this] { Wake(); });
    std::vector<pollfd> watch;
    int timeout = -1;
    while (ReapEnded(stop, watch, timeout)) {
      poll(watch.data(), watch.size(), timeout);
      eventfd_t drained = 0;
      (void)!read(wake_.Get(), &drained, sizeof drained);
    }
  }

  std::mutex mutex_;
  std::vector<Child> children_;
  bool running_ = false;
  UniqueFd wake_;
  std::jthread thread_;  // last: ends before what it uses goes
};

}  // namespace

// Through syscall(): this C library's header declares pidfd_open without C linkage.
UniqueFd ChildEndDescriptor(pid_t pid) { return UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))); }

void ReapInBackground(pid_t pid) { Reaper::Instance().Add(pid); }

void StopReaping() { Reaper::Instance().Stop(); }

}  // namespace droplet
