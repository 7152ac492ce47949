#pragma once
// Runs operations one at a time, in the order of their requests, on one worker thread.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "operations/operation_worker.h"
#include "operations/pending_operation.h"

namespace droplet {

class OperationQueue {
 public:
  explicit OperationQueue(OperationContext context);
  // Drops the operations that still wait, stops the worker and joins it. A running operation's
  // tool is left to finish on its own; the worker stops waiting for it at once.
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  // Queues the operation (a request that repeats another is queued again: the window tells a
  // double click); false once the queue is closed. `logLine` names it in the log: in the list of
  // those that wait, then as the head of its part of the log (OperationSink::BeginPart).
  bool Push(PendingOperation operation, std::string logLine = {});
  // How many operations run or wait.
  std::size_t Unfinished();
  // The devices in the list now. An operation for a device that is not among them ends at once:
  // one that waits is dropped, the running one's tool is ended; the log says so ("设备已断开").
  void DevicesPresent(const std::vector<std::string>& serials);
  // The user cancels the running install: its sessions are abandoned; what waits stays queued.
  void CancelRunning();
  // True once no operation runs or waits; false when `timeout` passed first.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

 private:
  struct State;
  static void Work(std::stop_token leave, State& state);
  std::unique_ptr<State> state_;
  std::jthread worker_;  // last: stopped and joined before the state goes
};

}  // namespace droplet
