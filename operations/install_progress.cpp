/*
 * Adds the cells' states and bytes up into one progress value and hands it to the sink: at once
 * when a cell changes state by Installing or Done, at most once per interval while only bytes
 * move. Each report changes its cell under mutex_, lets that go, then enters Tell, which takes
 * tellMutex_ before mutex_ and calls the sink with only tellMutex_ held. After Finish, later
 * reports no longer reach the sink.
 */
#include "operations/install_progress.h"

#include <algorithm>

namespace droplet {

// At least one cell is kept, since CurrentLocked divides by their number.
InstallProgressTally::InstallProgressTally(std::shared_ptr<OperationSink> sink, std::size_t cells,
                                           const WakeTimerMaker& makeTimer)
    : sink_(std::move(sink)), cells_(std::max<std::size_t>(cells, 1)), timer_(makeTimer([this] { TellHeld(); })) {}

// The timer ends (and its thread with it) before the rest of the tally goes.
InstallProgressTally::~InstallProgressTally() { timer_.reset(); }

void InstallProgressTally::Sent(std::size_t cell, std::uint64_t sent, std::uint64_t total) {
  {
    std::lock_guard lock(mutex_);
    Cell& c = cells_.at(cell);
    // A count that comes after the end must not reopen the cell.
    if (c.state == State::Done) return;
    c.state = State::Sending;
    c.total = total;
    c.sent = std::min(sent, total);
  }
  Tell(sent >= total);
}

void InstallProgressTally::Installing(std::size_t cell) {
  {
    std::lock_guard lock(mutex_);
    Cell& c = cells_.at(cell);
    c.state = State::Installing;
    c.sent = c.total;
  }
  Tell(true);
}

void InstallProgressTally::Done(std::size_t cell) {
  {
    std::lock_guard lock(mutex_);
    cells_.at(cell).state = State::Done;
  }
  Tell(true);
}

void InstallProgressTally::CannotCancel() {
  {
    std::lock_guard lock(mutex_);
    cannotCancel_ = true;
  }
  Tell(true);
}

void InstallProgressTally::Finish() {
  // Waits for a value on its way to the sink, so that the empty one below comes after it.
  std::lock_guard tell(tellMutex_);
  {
    std::lock_guard lock(mutex_);
    for (Cell& c : cells_) c.state = State::Done;
    told_ = {};
    finished_ = true;
    Unhold();
  }
  if (sink_) sink_->SetProgress({});
}

InstallProgress InstallProgressTally::Current() const {
  std::lock_guard lock(mutex_);
  return CurrentLocked();
}

InstallProgress InstallProgressTally::CurrentLocked() const {
  InstallProgress progress;
  double whole = 0;
  bool sending = false, installing = false;
  for (const Cell& c : cells_) {
    progress.sent += c.sent;
    progress.total += c.total;
    if (c.state == State::Sending) sending = true;
    if (c.state == State::Installing) installing = true;
    // With four cells, one Done, one at 50 of 200 bytes and two Waiting, the whole is 1.25 and the
    // bar stands at 312 of 1000.
    if (c.state == State::Done || c.state == State::Installing) {
      whole += 1;
    } else if (c.total > 0) {
      whole += static_cast<double>(c.sent) / static_cast<double>(c.total);
    }
  }
  progress.permille = std::clamp(static_cast<int>(whole * 1000 / static_cast<double>(cells_.size())), 0, 1000);
  const bool waiting = std::any_of(cells_.begin(), cells_.end(), [](const Cell& c) { return c.state == State::Waiting; });
  // One cell still waiting or sending keeps the phase at Sending while others install; Idle means
  // that all are Done.
  progress.phase = sending || waiting ? InstallProgress::Phase::Sending
                   : installing        ? InstallProgress::Phase::Installing
                                       : InstallProgress::Phase::Idle;
  progress.cannotCancel = cannotCancel_;
  return progress;
}

void InstallProgressTally::Tell(bool always) {
  std::lock_guard tell(tellMutex_);
  InstallProgress now;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return;
    now = CurrentLocked();
    if (now == told_) return Unhold();
    const auto at = timer_->Now();
    const bool sameKind = now.phase == told_.phase && now.cannotCancel == told_.cannotCancel;
    // Only byte counts moved within the interval: the first such value sets the timer, and later
    // ones need no new one because TellHeld adds the cells up afresh.
    if (!always && sameKind && at - toldAt_ < kInterval) {
      if (!held_) timer_->WakeAt(toldAt_ + kInterval);
      held_ = true;
      return;
    }
    told_ = now;
    toldAt_ = at;
    Unhold();
  }
  if (sink_) sink_->SetProgress(now);
}

void InstallProgressTally::TellHeld() {
  std::lock_guard tell(tellMutex_);
  InstallProgress now;
  {
    std::lock_guard lock(mutex_);
    const auto at = timer_->Now();
    // A value told since has begun a new interval, whose own time is set.
    if (!held_ || finished_ || at - toldAt_ < kInterval) return;
    held_ = false;
    now = CurrentLocked();
    if (now == told_) return;
    told_ = now;
    toldAt_ = at;
  }
  if (sink_) sink_->SetProgress(now);
}

void InstallProgressTally::Unhold() {
  if (!held_) return;
  held_ = false;
  timer_->Cancel();
}

}  // namespace droplet
