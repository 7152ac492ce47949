#pragma once
// The progress of the installs of one request, added up over its cells (one device's one install),
// and told to the sink no more often than the window can show it: each cell counts alike, so
// the whole only rises. A value that comes within the interval is held, and told when the interval
// ends even if nothing more comes (a device that stops reading); the timer is set only while a
// value is held.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "operations/operation_sink.h"
#include "operations/wake_timer.h"

namespace droplet {

class InstallProgressTally {
 public:
  InstallProgressTally(std::shared_ptr<OperationSink> sink, std::size_t cells,
                       const WakeTimerMaker& makeTimer = MakeThreadWakeTimer);
  ~InstallProgressTally();
  InstallProgressTally(const InstallProgressTally&) = delete;
  InstallProgressTally& operator=(const InstallProgressTally&) = delete;
  // Cell `cell` has sent `sent` of its `total` bytes.
  void Sent(std::size_t cell, std::uint64_t sent, std::uint64_t total);
  // Its files are sent; its device installs them.
  void Installing(std::size_t cell);
  // It is over, however it ended.
  void Done(std::size_t cell);
  // A cancel came while a device installs: it cannot be stopped.
  void CannotCancel();
  // The bar goes: the installs are over.
  void Finish();

  // What the window is told now.
  InstallProgress Current() const;

  // How often the bytes sent are told, at most.
  static constexpr std::chrono::milliseconds kInterval{100};

 private:
  enum class State { Waiting, Sending, Installing, Done };
  struct Cell {
    State state = State::Waiting;
    std::uint64_t sent = 0;
    std::uint64_t total = 0;
  };
  InstallProgress CurrentLocked() const;
  void Tell(bool always);
  // The timer's: the held value's interval has ended.
  void TellHeld();
  // Nothing is held any more; mutex_ held.
  void Unhold();

  std::shared_ptr<OperationSink> sink_;
  // Keeps the values in the order they were made on their way to the sink. Recursive: the sink may
  // call back (a cancel on a value tells CannotCancel on the same thread).
  std::recursive_mutex tellMutex_;
  mutable std::mutex mutex_;
  std::vector<Cell> cells_;
  bool cannotCancel_ = false;
  bool finished_ = false;
  bool held_ = false;  // a value not told yet waits for the timer
  InstallProgress told_;
  WakeTimer::Clock::time_point toldAt_{};
  std::unique_ptr<WakeTimer> timer_;  // last: it ends first, and its call with it
};

}  // namespace droplet
