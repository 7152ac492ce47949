/*
 * Keeps a live list of devices and tells a listener when it changes. A background thread lists the
 * devices once, waits until tracking is allowed, then runs the tracker again and again, each frame
 * replacing the list. Serials of ready devices go to the query pool, which fills in properties and
 * labels, while a helper thread lists again as long as some device is offline. mutex_ guards the
 * list and the start-up bookkeeping and is released while a command or the listener runs; changed_
 * wakes the waits for start-up, for tracking and for the stop request.
 */
#include "devices/device_watcher.h"

#include <algorithm>
#include <atomic>

#include "devices/device_label.h"
#include "devices/device_listing.h"
#include "devices/device_properties.h"
#include "devices/device_tracker.h"

namespace droplet {
namespace {

// Counts the first query too, so a silent device gets at most three retries.
constexpr int kQueryAttempts = 4;
constexpr int kRechecks = 10;
constexpr std::chrono::milliseconds kLongestRecheckPause{5000};

bool IsOffline(const Device& device) { return device.state == "offline"; }

Device* Find(DeviceList& devices, const std::string& serial) {
  const auto found = std::find_if(devices.begin(), devices.end(), [&](const Device& d) { return d.serial == serial; });
  return found == devices.end() ? nullptr : &*found;
}

}  // namespace

// The thread is declared last and so destroyed first: it is joined while the flag it writes still
// exists.
struct DeviceWatcher::HelperThread {
  std::atomic<bool> done{false};
  std::jthread thread;
};

DeviceWatcher::DeviceWatcher(WatchOptions options)
    : options_(std::move(options)),
      queries_(kQueryThreads, [this](const std::string& serial, int attempt, std::stop_token stop) {
        Query(stop, serial, attempt);
      }, options_.startThread),
      thread_(TryStartThread(options_.startThread, [this] { Run(stop_.get_token()); })) {}

// The stop request comes first, so that whatever wakes afterwards sees it. The tracker needs its
// own request because its read does not look at the stop token.
DeviceWatcher::~DeviceWatcher() {
  stop_.request_stop();
  trackerEnd_.Request();
  queries_.Stop();
  // The waits test the request under the lock: taking it once makes sure that none misses the call.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Helpers are joined outside the lock, since a recheck needs mutex_ to finish. None can be added
  // after the swap: StartHelper tests the stop request under the same lock.
  std::list<std::unique_ptr<HelperThread>> helpers;
  {
    std::lock_guard lock(mutex_);
    helpers.swap(helpers_);
  }
  helpers.clear();  // joins each; their children were ended by the stop request
}

// Waits for the listing however long it takes, then at most `queries` for the properties. Queries
// still running at the end go on and reach the listener later.
ListingOutcome DeviceWatcher::WaitForStartup(std::chrono::milliseconds queries, StartupWait wait) {
  if (!thread_.joinable()) {  // the system refused the watcher its thread
    bool listed;
    {
      std::lock_guard lock(mutex_);
      listed = listed_;
    }
    // The listing is done here on the caller's thread, once; a later call that still finds no
    // thread just tries to start one for tracking.
    if (!listed) ListAtStartup(stop_.get_token());
    thread_ = TryStartThread(options_.startThread, [this] { Track(stop_.get_token()); });
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return listed_; });
  const auto bound = Clock::now() + queries;
  while (!startupQueries_.empty()) {
    auto until = bound;
    if (wait == StartupWait::Paced) {
      // Worked out anew at each wake-up, as every query that ends may change both the pace and the
      // set still awaited.
      if (const auto paced = PacedEnd()) until = std::min(until, *paced);
    }
    if (Clock::now() >= until) break;
    changed_.wait_until(lock, until);
  }
  return outcome_;
}

// Call with mutex_ held. The pace is the longest time a finished start-up query took, and each
// query still out gets that times the factor, plus the grace, counted from its own start. There is
// no paced end before a first query has finished.
std::optional<Clock::time_point> DeviceWatcher::PacedEnd() const {
  if (!startupPace_) return std::nullopt;
  const auto patience = std::chrono::duration_cast<Clock::duration>(*startupPace_ * kStartupPaceFactor) + kStartupGrace;
  Clock::time_point end{};
  for (const std::string& serial : startupQueries_) {
    const auto started = startupQueryStarts_.find(serial);
    if (started == startupQueryStarts_.end()) return std::nullopt;  // waits for a query thread
    end = std::max(end, started->second + patience);
  }
  return end;
}

DeviceList DeviceWatcher::Devices() const {
  std::lock_guard lock(mutex_);
  return devices_;
}

StartResult DeviceWatcher::AdbStart() const {
  std::lock_guard lock(mutex_);
  return outcome_.start;
}

void DeviceWatcher::SetListener(std::function<void()> changed) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(changed);
}

// The listener runs under listenerMutex_, so once SetListener returns the old one is no longer
// running. For the same reason a listener must not call SetListener. Callers hold no mutex_ here,
// which lets a listener call Devices().
void DeviceWatcher::Changed() {
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_();
}

// True when the whole pause went by, false on a stop request. Other notifications of changed_ do
// not shorten it.
bool DeviceWatcher::Pause(std::stop_token stop, std::chrono::milliseconds pause) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, pause, [&] { return stop.stop_requested(); });
}

void DeviceWatcher::Run(std::stop_token stop) {
  ListAtStartup(stop);
  {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kTrackerStartBound, [&] { return trackingAllowed_ || stop.stop_requested(); });
  }
  Track(stop);
}

void DeviceWatcher::StartTracking() {
  {
    std::lock_guard lock(mutex_);
    trackingAllowed_ = true;
  }
  changed_.notify_all();
}

void DeviceWatcher::ListAtStartup(std::stop_token stop) {
  const Capture listing = options_.tools->RunBytes(DeviceListCommand(), options_.listBound, stop);
  DeviceList devices = ParseDeviceListing(listing.text);
  std::vector<std::string> ready;
  for (Device& device : devices) {
    device.label = DeviceLabel(device, options_.codePage);
    if (device.Ready()) ready.push_back(device.serial);
  }
  {
    std::lock_guard lock(mutex_);
    devices_ = std::move(devices);
    listed_ = true;
    outcome_ = {listing.start, listing.timedOut};
    // Filled in the same locked step as listed_; otherwise WaitForStartup could see the listing
    // with no queries pending and return too early.
    startupQueries_.insert(ready.begin(), ready.end());
  }
  changed_.notify_all();
  Changed();
  // Asked after the list is stored, because Query drops a serial it cannot find there.
  StartQueries(ready);
  StartRecheck();
}

// With a first pause of 1 s and a longest of 5 s, runs without a frame are followed by pauses of
// 1, 2, 4, 5 and 5 s. A run that gave a frame starts the series afresh.
void DeviceWatcher::Track(std::stop_token stop) {
  auto pause = options_.firstPause;
  while (!stop.stop_requested()) {
    const TrackerRun run = RunTracker(trackerEnd_, [this](DeviceList frame) { ApplyFrame(std::move(frame)); });
    if (run.sawFrame) pause = options_.firstPause;
    if (!Pause(stop, pause)) break;
    if (!run.sawFrame) pause = std::min(pause * 2, options_.longestPause);
  }
}

// A frame is the whole list: a device missing from it is dropped, and one whose state changed
// loses its old properties and is queried again if ready.
void DeviceWatcher::ApplyFrame(DeviceList frame) {
  std::vector<std::string> toQuery;
  bool changed;
  {
    std::lock_guard lock(mutex_);
    DeviceList next;
    next.reserve(frame.size());
    for (Device& device : frame) {
      // A device that is still in the same state keeps what its query found.
      if (const Device* known = FindDevice(devices_, device.serial); known && known->state == device.state) {
        next.push_back(*known);
        continue;
      }
      device.label = DeviceLabel(device, options_.codePage);
      if (device.Ready()) toQuery.push_back(device.serial);
      next.push_back(std::move(device));
    }
    changed = next != devices_ || outcome_.start != StartResult::Started;  // a frame: adb runs
    outcome_.start = StartResult::Started;
    devices_ = std::move(next);
  }
  if (changed) Changed();
  StartQueries(toQuery);
  StartRecheck();
}

void DeviceWatcher::StartRecheck() {
  {
    std::lock_guard lock(mutex_);
    if (rechecking_ || std::none_of(devices_.begin(), devices_.end(), IsOffline)) return;
    // Set before the helper starts, so that two callers cannot both start one.
    rechecking_ = true;
  }
  if (StartHelper([this](std::stop_token stop) { Recheck(stop); })) return;
  std::lock_guard lock(mutex_);
  rechecking_ = false;  // tried again after the next frame
}

void DeviceWatcher::Recheck(std::stop_token stop) {
  auto pause = options_.recheckPause;
  for (int round = 0; round < kRechecks; ++round) {
    if (!Pause(stop, pause)) break;
    // From a recheckPause of 1 s the pauses run 1, 2, 4, then 5 s.
    pause = std::min(pause * 2, kLongestRecheckPause);
    const Capture listing = options_.tools->RunBytes(DeviceListCommand(), options_.listBound, stop);
    if (listing.stopped) break;
    StartQueries(RefineStates(ParseDeviceListing(listing.text)));
    std::lock_guard lock(mutex_);
    if (std::none_of(devices_.begin(), devices_.end(), IsOffline)) break;
  }
  std::lock_guard lock(mutex_);
  rechecking_ = false;
}

// Changes offline devices alone and neither adds nor removes any, so an empty listing from a
// failed command leaves the list as it was.
std::vector<std::string> DeviceWatcher::RefineStates(const DeviceList& listing) {
  std::vector<std::string> ready;
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    for (Device& device : devices_) {
      const Device* listed = FindDevice(listing, device.serial);
      if (!IsOffline(device) || !listed || listed->state == device.state) continue;
      device.state = listed->state;
      device.label = DeviceLabel(device, options_.codePage);
      if (device.Ready()) ready.push_back(device.serial);
      changed = true;
    }
  }
  if (changed) Changed();
  return ready;
}

void DeviceWatcher::StartQueries(const std::vector<std::string>& serials) {
  for (const std::string& serial : serials) queries_.Ask(serial);
}

// False means that the thread could not be started; during shutdown it returns true without
// starting one. Removing a finished helper joins it under mutex_, which cannot deadlock because
// done is set after the job has returned.
bool DeviceWatcher::StartHelper(std::function<void(std::stop_token)> job) {
  std::lock_guard lock(mutex_);
  if (stop_.stop_requested()) return true;
  helpers_.remove_if([](const std::unique_ptr<HelperThread>& helper) { return helper->done.load(); });
  auto helper = std::make_unique<HelperThread>();
  helper->thread = TryStartThread(options_.startThread, [done = &helper->done, job = std::move(job),
                                                         stop = stop_.get_token()] {
    job(stop);
    done->store(true);
  });
  if (!helper->thread.joinable()) return false;
  helpers_.push_back(std::move(helper));
  return true;
}

void DeviceWatcher::Query(std::stop_token stop, const std::string& serial, int attempt) {
  {
    std::lock_guard lock(mutex_);
    if (stop.stop_requested()) return;
    const Device* device = FindDevice(devices_, serial);
    // A device gone or no longer ready also leaves the start-up set, or WaitForStartup would wait
    // for it until its bound.
    if (!device || !device->Ready() || (attempt > 1 && !device->properties.empty())) {
      startupQueries_.erase(serial);
      startupQueryStarts_.erase(serial);
      changed_.notify_all();
      return;
    }
    if (startupQueries_.count(serial) != 0) startupQueryStarts_.emplace(serial, Clock::now());
  }
  const Capture capture =
      options_.readProperties
          ? options_.readProperties(serial, stop)
          : options_.tools->Run(DevicePropertiesCommand(serial), options_.propertiesBound, options_.codePage, stop);
  DeviceProperties properties = ParseDeviceProperties(capture.text, options_.codePage);
  bool changed = false;
  bool retry = false;
  {
    std::lock_guard lock(mutex_);
    // The first attempt settles the start-up wait even when it timed out; retries do not hold it
    // up.
    if (startupQueries_.erase(serial) != 0) {
      if (const auto started = startupQueryStarts_.find(serial); started != startupQueryStarts_.end()) {
        startupPace_ = std::max(startupPace_.value_or(Clock::duration::zero()), Clock::now() - started->second);
        startupQueryStarts_.erase(started);
      }
    }
    // Looked up again, since a frame may have replaced the list while the command ran.
    Device* device = Find(devices_, serial);
    if (!capture.stopped && device && device->Ready()) {
      // Attempts 1, 2 and 3 are followed by 1, 2 and 4 times queryRetryPause; after attempt 4 the
      // device keeps its label without properties.
      retry = capture.timedOut && properties.empty() && attempt < kQueryAttempts;
      Device answered = *device;
      answered.properties = std::move(properties);
      answered.label = DeviceLabel(answered, options_.codePage);
      changed = answered != *device;
      *device = std::move(answered);
    }
  }
  changed_.notify_all();
  if (changed) Changed();
  // A device that did not answer in time (it may be busy starting) is asked again later, after a
  // pause that doubles each time.
  if (retry) queries_.Ask(serial, attempt + 1, QueryPool::Clock::now() + options_.queryRetryPause * (1 << (attempt - 1)));
}

}  // namespace droplet
