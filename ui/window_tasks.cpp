/*
 * Queues tasks under mutex_ and runs them one at a time under runMutex_. Post and Call append an
 * entry, then wake the window's thread, whose RunPending takes entries from the front. Where both
 * locks are needed, runMutex_ comes first; mutex_ is not held while a task runs, so a task may
 * post more.
 */
#include "ui/window_tasks.h"

namespace droplet {

struct WindowTasks::Entry {
  Task task;
  bool finished = false;  // ran, or was dropped
  bool ran = false;
};

WindowTasks::WindowTasks(std::function<void()> wake)
    : wake_(std::move(wake)), windowThread_(std::this_thread::get_id()) {}

bool WindowTasks::Post(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(std::make_shared<Entry>(Entry{std::move(task)}));
  }
  wake_();
  return true;
}

bool WindowTasks::Call(Task task) {
  if (std::this_thread::get_id() == windowThread_) {
    std::lock_guard run(runMutex_);
    if (IsClosed()) return false;
    task();
    return true;
  }
  auto entry = std::make_shared<Entry>(Entry{std::move(task)});
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    queue_.push_back(entry);
  }
  wake_();
  std::unique_lock lock(mutex_);
  // Waits on finished, not ran: Close sets finished alone, so the caller of a dropped task wakes
  // and gets false.
  done_.wait(lock, [&] { return entry->finished; });
  return entry->ran;
}

void WindowTasks::RunPending() {
  std::lock_guard run(runMutex_);
  for (;;) {
    std::shared_ptr<Entry> entry;
    {
      std::lock_guard lock(mutex_);
      // Checked again before each task, since the previous one may have called Close.
      if (closed_ || queue_.empty()) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      entry->task();
    } catch (...) {
      // A failing task must not leave its caller waiting.
    }
    {
      std::lock_guard lock(mutex_);
      entry->ran = true;
      entry->finished = true;
    }
    done_.notify_all();
  }
}

void WindowTasks::Close() {
  std::lock_guard run(runMutex_);
  std::deque<std::shared_ptr<Entry>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    // After the swap, dropped tasks are destroyed once mutex_ has been released.
    dropped.swap(queue_);
    for (auto& entry : dropped) entry->finished = true;
  }
  done_.notify_all();
}

bool WindowTasks::IsClosed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace droplet
