#pragma once
// Runs the property queries of devices on a few threads of its own, one query per device at a
// time, however many devices come and however often one of them changes.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "devices/thread_starter.h"

namespace droplet {

class QueryPool {
 public:
  using Clock = std::chrono::steady_clock;
  // Asks one device; `attempt` counts the device's queries since it was last asked afresh, from 1.
  // It ends soon once `stop` is requested.
  using Query = std::function<void(const std::string& serial, int attempt, std::stop_token stop)>;

  // Starts no thread yet: each comes when the queries waiting outnumber the idle threads, up to
  // `threads`.
  QueryPool(std::size_t threads, Query query, ThreadStarter starter);
  // Stops and joins every thread.
  ~QueryPool();
  QueryPool(const QueryPool&) = delete;
  QueryPool& operator=(const QueryPool&) = delete;

  // Asks for one query of `serial`, not before `due`. A device already waiting stays asked once
  // (the earlier of the two times, the lower attempt); while its query runs, it is asked once more
  // after it, however often it is asked meanwhile.
  //
  // When the pool has no thread and none can be started, the queries that are due run on the
  // calling thread before this returns; one due later waits for the next call or thread.
  void Ask(const std::string& serial, int attempt = 1, Clock::time_point due = Clock::now());
  // Requests the queries' stop and ends the waits of the threads; nothing is asked after it.
  void Stop();

 private:
  struct Request {
    int attempt;
    Clock::time_point due;
  };
  using Waiting = std::multimap<Clock::time_point, std::pair<std::string, int>>;  // serial, attempt
  struct DeviceQueries {
    std::optional<Waiting::iterator> waiting;
    bool running = false;
    std::optional<Request> again;  // asked while running
  };
  struct Taken {
    std::string serial;
    int attempt;
  };

  // These three run under mutex_.
  void Enqueue(const std::string& serial, Request request);
  std::optional<Taken> TakeDue();
  void Finish(const std::string& serial);
  // Starts one more thread when the waiting queries outnumber the idle threads; under mutex_.
  void StartThreadIfNeeded();
  void Work();
  void RunDueHere();

  const std::size_t maxThreads_;
  const Query query_;
  const ThreadStarter starter_;
  std::stop_source stop_;

  std::mutex mutex_;
  // Its waits test `stop_` under the lock, with no stop callback (see device_watcher.h).
  std::condition_variable wake_;
  Waiting waiting_;  // by due time, then in the order asked
  std::map<std::string, DeviceQueries> devices_;
  std::size_t idle_ = 0;
  std::vector<std::jthread> threads_;
};

}  // namespace droplet
