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
  // Drops the operations that still wait. A running operation's tool is left to end on its own;
  // its worker then ends without reaching the window again.
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  // Queues the operation; false when it repeats the latest request that has not finished yet
  // (a double click), which is not queued twice.
  bool Push(PendingOperation operation);
  // How many operations run or wait.
  std::size_t Unfinished();
  // The devices in the list now. An operation for a device that is not among them ends at once:
  // one that waits is dropped, the running one's tool is ended; the log says so ("设备已断开").
  void DevicesPresent(const std::vector<std::string>& serials);
  // True once no operation runs or waits; false when `timeout` passed first.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

 private:
  struct State;
  static void Work(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace droplet
