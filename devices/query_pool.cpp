#include "devices/query_pool.h"

#include <algorithm>
#include <utility>

namespace droplet {
namespace {

// Set while this thread runs a query lent to a pool: a query that asks again from there leaves it
// waiting, rather than running the others deeper on the same stack.
thread_local bool lending = false;

}  // namespace

QueryPool::QueryPool(std::size_t threads, Query query, ThreadStarter starter)
    : maxThreads_(std::max<std::size_t>(threads, 1)), query_(std::move(query)), starter_(std::move(starter)) {
  threads_.reserve(maxThreads_);  // a thread is never handed back by a growth that throws
}

QueryPool::~QueryPool() {
  Stop();
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  threads.clear();  // joins each
}

void QueryPool::Stop() {
  stop_.request_stop();
  // The waits test the request under the lock: taking it once makes sure that none misses the call.
  { std::lock_guard lock(mutex_); }
  wake_.notify_all();
}

void QueryPool::Ask(const std::string& serial, int attempt, Clock::time_point due) {
  {
    std::lock_guard lock(mutex_);
    if (stop_.stop_requested()) return;
    Enqueue(serial, {attempt, due});
    StartThreadIfNeeded();
    if (!threads_.empty()) {
      wake_.notify_one();
      return;
    }
    if (lending) return;
  }
  RunDueHere();
}

void QueryPool::Enqueue(const std::string& serial, Request request) {
  DeviceQueries& device = devices_[serial];
  if (device.running) {
    if (device.again) {
      request.attempt = std::min(request.attempt, device.again->attempt);
      request.due = std::min(request.due, device.again->due);
    }
    device.again = request;
    return;
  }
  if (device.waiting) {
    const Waiting::iterator waiting = *device.waiting;
    request.attempt = std::min(request.attempt, waiting->second.second);
    request.due = std::min(request.due, waiting->first);
    waiting_.erase(waiting);
  }
  device.waiting = waiting_.emplace(request.due, std::pair(serial, request.attempt));
}

std::optional<QueryPool::Taken> QueryPool::TakeDue() {
  if (waiting_.empty() || waiting_.begin()->first > Clock::now()) return std::nullopt;
  Taken taken{waiting_.begin()->second.first, waiting_.begin()->second.second};
  waiting_.erase(waiting_.begin());
  DeviceQueries& device = devices_[taken.serial];
  device.waiting.reset();
  device.running = true;
  return taken;
}

void QueryPool::Finish(const std::string& serial) {
  const auto found = devices_.find(serial);
  found->second.running = false;
  if (const std::optional<Request> again = std::exchange(found->second.again, std::nullopt)) {
    Enqueue(serial, *again);
  } else {
    devices_.erase(found);
  }
}

void QueryPool::StartThreadIfNeeded() {
  if (stop_.stop_requested() || threads_.size() >= maxThreads_ || waiting_.size() <= idle_) return;
  std::jthread thread = TryStartThread(starter_, [this] { Work(); });
  if (thread.joinable()) threads_.push_back(std::move(thread));
}

void QueryPool::Work() {
  std::unique_lock lock(mutex_);
  while (!stop_.stop_requested()) {
    if (const std::optional<Taken> taken = TakeDue()) {
      lock.unlock();
      query_(taken->serial, taken->attempt, stop_.get_token());
      lock.lock();
      Finish(taken->serial);
      StartThreadIfNeeded();  // for the query asked again meanwhile, if every other thread is busy
      continue;
    }
    ++idle_;
    if (waiting_.empty()) {
      wake_.wait(lock);
    } else {
      const Clock::time_point due = waiting_.begin()->first;  // a copy: the query may go while this waits
      wake_.wait_until(lock, due);
    }
    --idle_;
  }
}

// Without a thread of its own the pool lends the caller's, and tries again for one after each query.
void QueryPool::RunDueHere() {
  std::unique_lock lock(mutex_);
  while (!stop_.stop_requested() && threads_.empty()) {
    const std::optional<Taken> taken = TakeDue();
    if (!taken) return;
    lock.unlock();
    lending = true;
    query_(taken->serial, taken->attempt, stop_.get_token());
    lending = false;
    lock.lock();
    Finish(taken->serial);
    StartThreadIfNeeded();
  }
  wake_.notify_all();
}

}  // namespace droplet
