#include "operations/operation_queue.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace droplet {

// Shared with the worker thread, which may outlive the queue by the rest of one operation.
struct OperationQueue::State {
  explicit State(OperationContext context) : context(std::move(context)) {}
  const OperationContext context;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<PendingOperation> waiting;
  bool running = false;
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
    running = state_->running;
  }
  state_->changed.notify_all();
  if (running) {
    worker_.detach();  // it holds its own share of the state and stops after this operation
  } else {
    worker_.join();
  }
}

void OperationQueue::Push(PendingOperation operation) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return;
    state_->waiting.push_back(std::move(operation));
  }
  state_->changed.notify_all();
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
    PendingOperation operation = std::move(state->waiting.front());
    state->waiting.pop_front();
    state->running = true;
    lock.unlock();
    OperationWorker(operation, state->context);
    lock.lock();
    state->running = false;
    state->changed.notify_all();
  }
}

}  // namespace droplet
