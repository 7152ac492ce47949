#pragma once
// Keeps the device list current from the moment the program starts: first one "adb devices" and
// the property queries of the ready devices, then "adb track-devices", whose frames say what
// appeared, changed or went; a device that appeared or became ready gets its property query then.
// A tracker that ends (the adb server was killed, restarted or replaced) is started again after a
// growing pause. All of it runs on threads of the watcher's own, which it ends and joins as it goes:
// one for the listing and the tracker, a few for the queries, one for the rechecks of offline
// devices. When the system refuses a thread, that work is done on a thread the watcher has (or on
// the thread that calls WaitForStartup) or tried again later; the program goes on.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>

#include "devices/device.h"
#include "devices/device_tracker.h"
#include "devices/query_pool.h"
#include "devices/thread_starter.h"
#include "tools/command_runner.h"
#include "tools/tool_runner.h"

namespace droplet {

// How the start-up waits for the property queries. Paced: while the devices answer at the pace of
// the others. Once one has answered, a device still asked is waited for until it has taken
// kStartupPaceFactor times the longest answer so far, plus kStartupGrace; one whose query has not
// started yet is waited for. Every: until each has answered. Both within the bound given.
enum class StartupWait { Paced, Every };
inline constexpr double kStartupPaceFactor = 1.25;
inline constexpr std::chrono::milliseconds kStartupGrace{5};

// At most this many property queries run at a time, each on one of the watcher's query threads
// (started as the queries waiting need them): each is a short-lived adb child that mostly waits
// for its device, so a rack of 64 phones is asked at once, not in waves; more devices wait their turn.
inline constexpr std::size_t kQueryThreads = 64;

// How the start-up "adb devices" went.
struct ListingOutcome {
  StartResult start = StartResult::Started;
  bool timedOut = false;
};

struct WatchOptions {
  CaptureBound listBound = std::chrono::seconds(20);        // the start-up "adb devices"
  CaptureBound propertiesBound = std::chrono::seconds(10);  // each "getprop"
  CodePage codePage = SystemCodePage();
  // Pauses before the tracker is started again: the first, doubled each time up to the longest;
  // back to the first once a tracker has worked.
  std::chrono::milliseconds firstPause{500};
  std::chrono::milliseconds longestPause{10000};
  // A query that ran out of time is asked again after this pause (doubled each time, three times at
  // most, so at most four times as long).
  std::chrono::milliseconds queryRetryPause{15000};
  // The tracker does not report every change of state: a device that it calls "offline" may have
  // become "unauthorized" since. While one is offline, "adb devices" is asked again after this pause
  // (doubled each time up to 5 s, ten times at most).
  std::chrono::milliseconds recheckPause{300};
  // What runs the listings ("adb devices") and the property queries.
  std::shared_ptr<ToolRunner> tools = ProcessToolRunner();
  // How a ready device's properties are read; without one, "adb -s SERIAL shell getprop" run by
  // `tools` within propertiesBound, converted from UTF-8.
  std::function<Capture(const std::string& serial, std::stop_token stop)> readProperties;
  // How the watcher's threads are started.
  ThreadStarter startThread = StartThread;
};

class DeviceWatcher {
 public:
  // Starts at once.
  explicit DeviceWatcher(WatchOptions options = {});
  // Ends the tracker and every query still running (their children at once), and joins the threads.
  ~DeviceWatcher();
  DeviceWatcher(const DeviceWatcher&) = delete;
  DeviceWatcher& operator=(const DeviceWatcher&) = delete;

  // Waits for the start-up listing (within its own bound), then, at most `queries` more, for the
  // property queries it started, as `wait` says. Returns how the listing went. When the watcher
  // could not start its thread, the listing runs here (and the queries too, unless a thread can be
  // had for them); the tracker is tried again then.
  ListingOutcome WaitForStartup(std::chrono::milliseconds queries, StartupWait wait = StartupWait::Paced);
  // The list as it is now, in adb's order. A ready device whose query has not answered yet is
  // labelled by its serial.
  DeviceList Devices() const;
  // Whether adb could be started: the start-up listing's result, until the tracker's first frame
  // (a missing adb that was put in place since); the change is told as a change of the list.
  StartResult AdbStart() const;
  // `changed` is called, on a watcher thread, after each change of the list; it must not block.
  // Replacing it (with an empty function, say) returns once no call of the old one is under way.
  void SetListener(std::function<void()> changed);
  // Lets the tracker start: the window calls it once it is shown, so that starting the tracker's
  // child does not compete with the window's own start. Without the call, the tracker starts
  // kTrackerStartBound after the start-up listing.
  void StartTracking();
  static constexpr std::chrono::milliseconds kTrackerStartBound{2000};

 private:
  void Run(std::stop_token stop);
  void ListAtStartup(std::stop_token stop);
  void Track(std::stop_token stop);
  void ApplyFrame(DeviceList frame);
  // Starts the rechecks of offline devices, unless they run already.
  void StartRecheck();
  void Recheck(std::stop_token stop);
  // Takes the listing's state for each device the list calls offline; returns the serials that
  // became ready.
  std::vector<std::string> RefineStates(const DeviceList& listing);
  // False when the system refused the thread.
  bool StartHelper(std::function<void(std::stop_token)> job);
  void StartQueries(const std::vector<std::string>& serials);
  void Query(std::stop_token stop, const std::string& serial, int attempt);
  void Changed();
  // Waits `pause` or until stop; false on stop.
  bool Pause(std::stop_token stop, std::chrono::milliseconds pause);
  // When a paced start-up stops waiting for the queries still asked; none yet (under mutex_).
  std::optional<Clock::time_point> PacedEnd() const;

  const WatchOptions options_;
  std::stop_source stop_;

  mutable std::mutex mutex_;
  // Its waits test `stop_` in their conditions, with no stop callback: MinGW's libstdc++ can leave
  // the removal of a running one waiting for a lost wake-up.
  std::condition_variable changed_;
  DeviceList devices_;
  bool listed_ = false;
  bool trackingAllowed_ = false;
  ListingOutcome outcome_;
  std::set<std::string> startupQueries_;  // serials whose start-up query has not answered yet
  std::map<std::string, Clock::time_point> startupQueryStarts_;  // of those, the ones that run
  std::optional<Clock::duration> startupPace_;  // the longest start-up query that answered
  bool rechecking_ = false;
  struct HelperThread;  // the rechecks: each ends on the stop request
  std::list<std::unique_ptr<HelperThread>> helpers_;

  TrackerEnd trackerEnd_;  // the stop request's way to the tracker, whose read waits for nothing else

  std::mutex listenerMutex_;
  std::function<void()> listener_;

  QueryPool queries_;    // after what the queries use, so that its threads are joined first
  std::jthread thread_;  // the listing and the tracker; started once everything above exists
};

}  // namespace droplet
