#include "operations/operation_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace droplet {

// Shared with the worker thread, which may outlive the queue by the rest of one operation.
struct OperationQueue::State {
  explicit State(OperationContext context) : context(std::move(context)) {}
  const OperationContext context;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PendingOperation> waiting;
  std::optional<PendingOperation> running;
  bool closed = false;
};

OperationQueue::OperationQueue(OperationContext context)
    : state_(std::make_shared<State>(std::move(context))), worker_(Work, state_) {}

OperationQueue::~OperationQueue() {
  bool running;
  {
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->waiting.clear();
    running = state_->running.has_value();
  }
  state_->changed.notify_all();
  if (running) {
    worker_.detach();  // it holds its own share of the state and stops after this operation
  } else {
    worker_.join();
  }
}

bool OperationQueue::Push(PendingOperation operation) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return false;
    const PendingOperation* latest = !state_->waiting.empty() ? &state_->waiting.back()
                                     : state_->running      ? &*state_->running
                                                            : nullptr;
    if (latest && *latest == operation) return false;
    state_->waiting.push_back(std::move(operation));
  }
  state_->changed.notify_all();
  return true;
}

std::size_t OperationQueue::Unfinished() {
  std::lock_guard lock(state_->mutex);
  return state_->waiting.size() + (state_->running ? 1 : 0);
}

bool OperationQueue::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return !state_->running && state_->waiting.empty(); });
}

void OperationQueue::Work(std::shared_ptr<State> state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [&] { return state->closed || !state->waiting.empty(); });
    if (state->closed) return;
    state->running = std::move(state->waiting.front());
    state->waiting.pop_front();
    const PendingOperation operation = *state->running;
    lock.unlock();
    std::vector<PendingOperation> remedies = OperationWorker(operation, state->context);
    lock.lock();
    if (!state->closed) {
      for (PendingOperation& remedy : remedies) state->waiting.push_back(std::move(remedy));
    }
    state->running.reset();
    state->changed.notify_all();
  }
}

}  // namespace droplet
