/*
 * Runs the pushed operations one after another on a single worker thread. Push appends under the
 * mutex and wakes Work, which moves the front entry into `running`, gives up the lock while
 * OperationWorker does the job, then takes it again to queue the remedies and clear `running`.
 * Other threads reach the running operation through two stop sources in the shared State, one for
 * a device that has gone and one for the user's cancel. ShowLog and AddPart are called without the
 * lock, so a slow window does not block the queue.
 */
#include "operations/operation_queue.h"

#include <condition_variable>
#include <algorithm>
#include <exception>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>

#include "operations/operation_texts.h"

namespace droplet {

namespace {

struct Waiting {
  PendingOperation operation;
  std::string logLine;
};

std::vector<std::string> LinesOf(const std::deque<Waiting>& waiting) {
  std::vector<std::string> lines;
  for (const Waiting& entry : waiting) {
    // Remedies are queued with an empty line, so they wait without showing in the list.
    if (!entry.logLine.empty()) lines.push_back(entry.logLine);
  }
  return lines;
}

}  // namespace

// What the queue and its worker share.
struct OperationQueue::State {
  explicit State(OperationContext context) : context(std::move(context)) {}
  const OperationContext context;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Waiting> waiting;
  std::optional<PendingOperation> running;
  bool closed = false;
  std::optional<std::string> runningDevice;
  std::stop_source runningStop;  // requested when the running operation's device goes
  std::stop_source runningCancel;  // requested when the user cancels the running operation
};

OperationQueue::OperationQueue(OperationContext context)
    : state_(std::make_unique<State>(std::move(context))),
      worker_([state = state_.get()](std::stop_token leave) { Work(leave, *state); }) {}

OperationQueue::~OperationQueue() {
  {
    std::lock_guard lock(state_->mutex);
    // Set under the lock, so that the worker cannot test its wait condition, miss the change and
    // then sleep through the notification.
    state_->closed = true;
    state_->waiting.clear();
  }
  state_->changed.notify_all();
  worker_.request_stop();  // a capture that waits for a tool returns at once
  worker_.join();
}

bool OperationQueue::Push(PendingOperation operation, std::string logLine) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->closed) return false;
    state_->waiting.push_back({std::move(operation), std::move(logLine)});
    // Told under the lock, so that the sink gets the lists in the order in which the queue
    // changed.
    state_->context.sink->SetWaiting(LinesOf(state_->waiting));
  }
  state_->changed.notify_all();
  state_->context.sink->ShowLog();
  return true;
}

std::size_t OperationQueue::Unfinished() {
  std::lock_guard lock(state_->mutex);
  return state_->waiting.size() + (state_->running ? 1 : 0);
}

void OperationQueue::DevicesPresent(const std::vector<std::string>& serials) {
  const auto gone = [&](const std::optional<std::string>& device) {
    // An operation that names no device is never gone, so it survives even an empty device list.
    return device && std::find(serials.begin(), serials.end(), *device) == serials.end();
  };
  std::vector<std::string> dropped;
  // A copy of a stop source shares its state, so the stop can be requested after the lock is
  // released. That matters because request_stop runs the registered callbacks on the calling
  // thread.
  std::optional<std::stop_source> stopRunning;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->running && gone(state_->runningDevice)) stopRunning = state_->runningStop;
    std::erase_if(state_->waiting, [&](const Waiting& entry) {
      const std::optional<std::string> device = DeviceOf(entry.operation);
      if (!gone(device)) return false;
      // Each serial is noted once: three waiting operations for one unplugged device give one
      // message.
      if (std::find(dropped.begin(), dropped.end(), *device) == dropped.end()) dropped.push_back(*device);
      return true;
    });
    if (!dropped.empty()) state_->context.sink->SetWaiting(LinesOf(state_->waiting));
  }
  state_->changed.notify_all();
  for (const std::string& serial : dropped) state_->context.sink->AddPart(DeviceGoneText(serial, true));
  if (stopRunning) stopRunning->request_stop();  // its worker says so once its tool has ended
}

void OperationQueue::CancelRunning() {
  std::stop_source cancel;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->running) return;
    // If the operation ends before the request below, the request reaches only its old source;
    // Work makes new ones for the next operation, which is therefore not cancelled by mistake.
    cancel = state_->runningCancel;
  }
  cancel.request_stop();
}

bool OperationQueue::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return !state_->running && state_->waiting.empty(); });
}

void OperationQueue::Work(std::stop_token leave, State& state) {
  std::unique_lock lock(state.mutex);
  for (;;) {
    state.changed.wait(lock, [&] { return state.closed || !state.waiting.empty(); });
    if (state.closed) return;
    // Set under the same lock as the pop, so Unfinished and WaitUntilIdle never see the operation
    // as neither waiting nor running.
    state.running = std::move(state.waiting.front().operation);
    const std::string logLine = std::move(state.waiting.front().logLine);
    state.waiting.pop_front();
    state.context.sink->BeginPart(logLine, LinesOf(state.waiting));
    // The worker uses its own copy, since it reads the operation while the lock is released.
    const PendingOperation operation = *state.running;
    state.runningDevice = DeviceOf(operation);
    // A stop source cannot be reset once requested, so every operation gets new ones; otherwise
    // one cancel would also hit all that follow.
    state.runningStop = std::stop_source();
    state.runningCancel = std::stop_source();
    const std::optional<std::string> device = state.runningDevice;
    OperationContext context = state.context;
    context.stop = state.runningStop.get_token();
    context.cancel = state.runningCancel.get_token();
    context.leave = leave;
    lock.unlock();
    try {
      context.sink->ShowLog();
    } catch (const std::exception&) {
      // The window has gone; the operation still ends as it would.
    }
    std::vector<PendingOperation> remedies = OperationWorker(operation, context);
    try {
      if (device && context.stop.stop_requested()) {
        remedies.clear();  // nothing more for a device that has gone
        context.sink->SetLog(DeviceGoneText(*device, false));
      }
      context.sink->EndPart();
    } catch (const std::exception&) {
      // The window has gone.
    }
    lock.lock();
    if (!state.closed) {
      // Remedies go behind what already waits. They are added before `running` is cleared under
      // the same lock, so WaitUntilIdle does not report idle between an operation and its remedy.
      for (PendingOperation& remedy : remedies) state.waiting.push_back({std::move(remedy), {}});
    }
    state.running.reset();
    state.changed.notify_all();
  }
}

}  // namespace droplet
