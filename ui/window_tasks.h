#pragma once
// Hands work from worker threads to the window's thread. Workers never touch a window: they post
// small tasks here, and the window runs them on its own thread. Shared by the window and the
// workers, it outlives the window; once the window has closed it, tasks are refused.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace droplet {

class WindowTasks {
 public:
  using Task = std::function<void()>;
  // `wake` asks the window's thread (from any thread) to call RunPending soon. Constructed on the
  // window's thread.
  explicit WindowTasks(std::function<void()> wake);

  // Queues a task; false once closed.
  bool Post(Task task);
  // Runs a task on the window's thread and waits until it has run (inline when called there);
  // false when the window closed before it ran.
  bool Call(Task task);

  // Window's thread: runs the queued tasks in order.
  void RunPending();
  // Window's thread, as the window goes: drops queued tasks and releases waiting callers.
  void Close();
  bool IsClosed() const;

 private:
  struct Entry;
  std::function<void()> wake_;
  std::thread::id windowThread_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::deque<std::shared_ptr<Entry>> queue_;
  // Tasks never overlap, whichever thread runs them; a task may run more of them (a modal message
  // box's loop on the window's thread does).
  std::recursive_mutex runMutex_;
  bool closed_ = false;
};

}  // namespace droplet
