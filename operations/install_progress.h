#pragma once
// The progress of the installs of one request, added up over its cells (one device's one install),
// and told to the sink no more often than the window can show it: each cell counts alike, so
// the whole only rises.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "operations/operation_sink.h"

namespace droplet {

class InstallProgressTally {
 public:
  InstallProgressTally(std::shared_ptr<OperationSink> sink, std::size_t cells);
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

  std::shared_ptr<OperationSink> sink_;
  mutable std::mutex mutex_;
  std::vector<Cell> cells_;
  bool cannotCancel_ = false;
  InstallProgress told_;
  std::chrono::steady_clock::time_point toldAt_{};
};

}  // namespace droplet
