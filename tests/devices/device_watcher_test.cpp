// The device watcher over the fake adb: the start-up listing and its queries, then the tracker's
// frames over time, its restarts, and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "devices/device_watcher.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scripted_tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/process_probe.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

constexpr auto kBound = 30s;  // how long a condition may take to come true: a bound, not a goal

struct WatcherTest : ::testing::Test {
  DeviceWatcher& Start(WatchOptions options = {}) {
    watcher = std::make_unique<DeviceWatcher>(options);
    watcher->StartTracking();  // as the window does once it is shown
    return *watcher;
  }
  Strings Labels() const {
    Strings labels;
    for (const Device& device : watcher->Devices()) labels.push_back(device.label);
    return labels;
  }
  bool LabelsBecome(const Strings& expected) {
    return WaitUntil([&] { return Labels() == expected; }, kBound);
  }
  std::size_t CallsOf(const Strings& args) const {
    std::size_t count = 0;
    for (const Strings& call : tools.AllCalls("adb")) count += call == args;
    return count;
  }
  FakeTools tools;
  std::unique_ptr<DeviceWatcher> watcher;
};

TEST_F(WatcherTest, NoDeviceAttached) {
  tools.On("adb", "devices", "out * daemon not running; starting now at tcp:5037\\n* daemon started successfully\\n"
                             "List of devices attached\\n\\n");
  tools.On("adb", "track-devices", "out 0000\nhang");
  const ListingOutcome outcome = Start().WaitForStartup(10s, StartupWait::Every);
  EXPECT_EQ(outcome.start, StartResult::Started);
  EXPECT_TRUE(watcher->Devices().empty());
}

TEST_F(WatcherTest, StartupListsInAdbsOrderWhateverTheQueriesTake) {
  tools.On("adb", "devices", "out List of devices attached\\r\\nslow\\tdevice\\r\\nquick\\tdevice\\r\\n"
                             "gone\\toffline\\r\\n");
  tools.On("adb", "-s slow shell getprop", "sleep 300\nout [ro.product.model]: [Slow]\\n[ro.build.version.sdk]: [30]\\n");
  tools.On("adb", "-s quick shell getprop", "out [ro.product.model]: [Quick]\\n");
  tools.On("adb", "track-devices", "hang");
  Start().WaitForStartup(kBound, StartupWait::Every);
  EXPECT_EQ(Labels(), (Strings{"Slow", "Quick", "gone（离线：请重新插拔数据线）"}));
  const DeviceList devices = watcher->Devices();
  ASSERT_EQ(devices.size(), 3u);
  EXPECT_EQ(devices[0].Property("ro.build.version.sdk"), "30");
  EXPECT_EQ(CallsOf({"-s", "gone", "shell", "getprop"}), 0u);  // a device that is not ready is not asked
}

// The listing and the queries through the tool runner, with scripted answers; only the tracker is
// the fake adb's.
TEST_F(WatcherTest, TheListingAndTheQueriesAreTheToolRunnersAnswers) {
  tools.On("adb", "track-devices", "hang");
  struct Case {
    const char* label;
    std::function<void(ScriptedTools&)> script;
    Strings labels;
    StartResult start;
  } cases[] = {
      {"ready devices by their properties, the others by their state",
       [](ScriptedTools& t) {
         t.On("adb devices", "List of devices attached\nA1\tdevice\nU1\tunauthorized\nB1\tdevice\n");
         t.On("adb -s A1 shell getprop", "[ro.product.manufacturer]: [Acme]\n[ro.product.model]: [X1]\n");
       },
       {"AcmeX1", "U1（未授权：请在手机上允许 USB 调试）", "B1"}, StartResult::Started},
      {"no adb", [](ScriptedTools& t) { t.Missing("adb *"); }, {}, StartResult::ToolNotFound},
  };
  for (const Case& c : cases) {
    auto scripted = std::make_shared<ScriptedTools>();
    c.script(*scripted);
    WatchOptions options;
    options.tools = scripted;
    EXPECT_EQ(Start(options).WaitForStartup(kBound, StartupWait::Every).start, c.start) << c.label;
    EXPECT_EQ(Labels(), c.labels) << c.label;
    const Strings calls = scripted->CallLines();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "adb -s U1 shell getprop"), 0) << "a device that is not ready is not asked";
    watcher.reset();
  }
}

TEST_F(WatcherTest, LabelsAreInTheProgramsCodePageAndListingLinesSplitAcrossReadsStayApart) {
  tools.On("adb", "devices", "out List of devices attached\\nM1\\tdevice\\n\nsleep 100\nout B\\tdevice\\n");
  tools.On("adb", "-s M1 shell getprop",
           "out [ro.product.manufacturer]: [\\xe5\\xb0\\x8f\\xe7\\xb1\\xb3]\\n[ro.product.model]: [Mi 10]\\n");
  tools.On("adb", "track-devices", "hang");
  Start().WaitForStartup(kBound, StartupWait::Every);
  EXPECT_EQ(Labels(), (Strings{"小米Mi 10", "B"}));
}

TEST_F(WatcherTest, AHungDeviceIsShownByItsSerialAndDoesNotHoldUpTheOthers) {
  tools.On("adb", "devices", "out List of devices attached\\nstuck\\tdevice\\nfine\\tdevice\\nquiet\\tdevice\\n");
  tools.On("adb", "-s stuck shell getprop", "out [ro.product.model]\nhang");
  tools.On("adb", "-s fine shell getprop", "out [ro.product.model]: [Fine]\\n");
  tools.On("adb", "-s quiet shell getprop", "err error: device offline\\n");
  tools.On("adb", "track-devices", "hang");
  WatchOptions options;
  options.propertiesBound = 60s;
  Start(options).WaitForStartup(1s);
  // Neither the stuck device nor the one that printed nothing usable is an empty item.
  EXPECT_EQ(Labels().at(0), "stuck");
  EXPECT_TRUE(LabelsBecome({"stuck", "Fine", "quiet"}));
}

// The bound is far off: the start-up ends because the other devices answered and the silent one has
// taken far longer than they did. It is shown by its serial, then by its label once it answers.
TEST_F(WatcherTest, StartupWaitsAtThePaceOfTheDevicesThatAnswer) {
  tools.On("adb", "devices", "out List of devices attached\\nsilent\\tdevice\\nfine\\tdevice\\nslower\\tdevice\\n");
  tools.On("adb", "-s silent shell getprop", "await answer\nout [ro.product.model]: [Silent]\\n");
  tools.On("adb", "-s fine shell getprop", "out [ro.product.model]: [Fine]\\n");
  tools.On("adb", "-s slower shell getprop", "sleep 50\nout [ro.product.model]: [Slower]\\n");
  tools.On("adb", "track-devices", "hang");
  DeviceWatcher& started = Start();
  auto startup = std::async(std::launch::async, [&] { started.WaitForStartup(10min); });
  ASSERT_EQ(startup.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(Labels().at(0), "silent");
  tools.Signal("answer");
  EXPECT_TRUE(LabelsBecome({"Silent", "Fine", "Slower"}));
}

TEST_F(WatcherTest, StartupThatWaitsForEveryDeviceWaitsForTheSilentOne) {
  tools.On("adb", "devices", "out List of devices attached\\nsilent\\tdevice\\nfine\\tdevice\\n");
  tools.On("adb", "-s silent shell getprop", "pidfile silent\nawait answer\nout [ro.product.model]: [Silent]\\n");
  tools.On("adb", "-s fine shell getprop", "out [ro.product.model]: [Fine]\\n");
  tools.On("adb", "track-devices", "hang");
  DeviceWatcher& started = Start();
  auto startup = std::async(std::launch::async, [&] { started.WaitForStartup(10min, StartupWait::Every); });
  ASSERT_TRUE(WaitUntil([&] { return tools.Pids("silent").size() == 1 && Labels() == Strings{"silent", "Fine"}; }, kBound));
  EXPECT_EQ(startup.wait_for(0s), std::future_status::timeout);
  tools.Signal("answer");
  ASSERT_EQ(startup.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(Labels(), (Strings{"Silent", "Fine"}));
}

TEST_F(WatcherTest, AQueryThatRanOutOfTimeIsAskedAgain) {
  tools.On("adb", "devices", "out List of devices attached\\nlate\\tdevice\\n");
  // The first query hangs; the one after it is answered.
  tools.On("adb", "-s late shell getprop", "pidfile late\nawait answer\nout [ro.product.model]: [Late]\\n");
  tools.On("adb", "track-devices", "hang");
  WatchOptions options;
  options.propertiesBound = 1s;
  options.queryRetryPause = 100ms;
  Start(options).WaitForStartup(5s, StartupWait::Every);
  ASSERT_TRUE(WaitUntil([&] { return tools.Pids("late").size() == 1; }, kBound));
  ASSERT_TRUE(WaitUntil([&] { return CallsOf({"-s", "late", "shell", "getprop"}) >= 2; }, kBound));
  tools.Signal("answer");
  EXPECT_TRUE(LabelsBecome({"Late"}));
}

TEST_F(WatcherTest, FollowsTheTrackersFrames) {
  tools.On("adb", "devices", "out List of devices attached\\nA\\tdevice\\n");
  tools.On("adb", "-s A shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
  tools.On("adb", "-s B shell getprop", "out [ro.product.manufacturer]: [Beta]\\n[ro.product.model]: [Y2]\\n");
  tools.On("adb", "track-devices",
           "out * daemon not running; starting now at tcp:5037\\n* daemon started successfully\\n\n" +
               TrackerFrame({"A\tdevice"}) + "\nawait appears\n" +
               TrackerFrame({"A\tdevice", "B\tunauthorized"}) + "\nawait ready\n" +
               // one read holding two frames, the first split from its end
               "out 0012A\\tdevice\\nB\\tde\nsleep 50\nout vice\\n0009B\\tdevice\\n\n" +
               "hang");
  Start().WaitForStartup(kBound, StartupWait::Every);
  EXPECT_TRUE(LabelsBecome({"AcmeX1"}));
  tools.Signal("appears");
  EXPECT_TRUE(LabelsBecome({"AcmeX1", "B（未授权：请在手机上允许 USB 调试）"}));
  EXPECT_EQ(CallsOf({"-s", "B", "shell", "getprop"}), 0u);
  tools.Signal("ready");
  EXPECT_TRUE(LabelsBecome({"BetaY2"}));
  // The device that stayed ready in every frame was asked once, at start-up; the other one when it
  // became ready.
  EXPECT_EQ(CallsOf({"-s", "A", "shell", "getprop"}), 1u);
  EXPECT_EQ(CallsOf({"-s", "B", "shell", "getprop"}), 1u);
}

TEST_F(WatcherTest, ADeviceTheTrackerCallsOfflineIsCheckedAgainWithTheListing) {
  // adb's tracker reports a network device that waits for the user's approval as "offline"; only
  // "adb devices" tells that it is unauthorized.
  tools.On("adb", "devices", "out List of devices attached\\nA\\tunauthorized\\n");
  tools.On("adb", "track-devices", "await frame\n" + TrackerFrame({"A\toffline"}) + "\nhang");
  WatchOptions options;
  options.recheckPause = 20ms;
  Start(options).WaitForStartup(kBound, StartupWait::Every);
  tools.Signal("frame");
  ASSERT_TRUE(WaitUntil([&] { return CallsOf({"devices"}) >= 2; }, kBound));
  EXPECT_TRUE(LabelsBecome({"A（未授权：请在手机上允许 USB 调试）"}));
}

TEST_F(WatcherTest, ATrackerThatEndsIsStartedAgain) {
  tools.On("adb", "devices", "out List of devices attached\\nA\\toffline\\n");
  tools.On("adb", "track-devices", "out 0000");  // ends at once, as when the server is killed
  WatchOptions options;
  options.firstPause = 20ms;
  options.longestPause = 100ms;
  Start(options).WaitForStartup(kBound, StartupWait::Every);
  EXPECT_TRUE(LabelsBecome({}));
  EXPECT_TRUE(WaitUntil([&] { return CallsOf({"track-devices"}) >= 4; }, kBound));
}

TEST_F(WatcherTest, GoingAwayEndsTheTrackerAndEveryQueryAtOnce) {
  tools.On("adb", "devices", "out List of devices attached\\n");
  tools.On("adb", "-s A shell getprop", "pidfile children\nhang");
  tools.On("adb", "track-devices", "pidfile children\n" + TrackerFrame({"A\tdevice"}) + "\nhang");
  WatchOptions options;
  options.propertiesBound = 60s;  // longer than the fake's hang: only the stop can end the query early
  Start(options).WaitForStartup(kBound, StartupWait::Every);
  ASSERT_TRUE(WaitUntil([&] { return tools.Pids("children").size() == 2; }, kBound));
  auto gone = std::async(std::launch::async, [&] { watcher.reset(); });
  EXPECT_EQ(gone.wait_for(20s), std::future_status::ready);
  for (unsigned long pid : tools.Pids("children")) {
    EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(pid); }, 30s)) << "child " << pid << " is still there";
  }
}

// Ends in a row, each met in other waits: the tracker's read with a query's capture, or with a
// query that ran out of time pausing before it asks again. An end that misses its wake-up shows as a
// round that does not end.
TEST_F(WatcherTest, EveryEndInARowComesAtOnceWhateverTheWatcherWaitsFor) {
  tools.On("adb", "devices", "out List of devices attached\\nA\\tdevice\\n");
  tools.On("adb", "-s A shell getprop", "hang");
  tools.On("adb", "track-devices", "hang");
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool pausing = round % 2 == 1;
    WatchOptions options;
    options.propertiesBound = pausing ? 50ms : 60s;
    options.queryRetryPause = 60s;
    const std::size_t queries = CallsOf({"-s", "A", "shell", "getprop"});
    const std::size_t trackers = CallsOf({"track-devices"});
    Start(options);
    // A query bound that short may end the fake before it has noted its call.
    ASSERT_TRUE(WaitUntil([&] {
      return CallsOf({"track-devices"}) > trackers && (pausing || CallsOf({"-s", "A", "shell", "getprop"}) > queries);
    }, kBound));
    // The start-up ends with the query, here by its bound: right after it, the query pauses.
    if (pausing) watcher->WaitForStartup(kBound);
    auto gone = std::async(std::launch::async, [&] { watcher.reset(); });
    ASSERT_EQ(gone.wait_for(20s), std::future_status::ready);
  }
}


// Threads: a few for any number of devices and of changes, and a thread that the system refuses
// ends nothing.

// Starts the watcher's threads, counts those that live at once, and refuses the starts that
// `refuse` picks (by their number, from 1) as the system does at its limit.
class CountingStarter {
 public:
  explicit CountingStarter(std::function<bool(int)> refuse = {}) : refuse_(std::move(refuse)) {}
  ThreadStarter Starter() {
    return [this](std::function<void()> job) {
      {
        std::lock_guard lock(mutex_);
        if (refuse_ && refuse_(++starts_)) {
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        most_ = std::max(most_, ++live_);
      }
      return std::jthread([this, job = std::move(job)] {
        job();
        std::lock_guard lock(mutex_);
        --live_;
      });
    };
  }
  int MostAtOnce() {
    std::lock_guard lock(mutex_);
    return most_;
  }

 private:
  const std::function<bool(int)> refuse_;
  std::mutex mutex_;
  int starts_ = 0;
  int live_ = 0;
  int most_ = 0;
};

// Reads a device's properties without adb: model "M-SERIAL", once the gate is open; counts the
// queries per device and those running at once.
class GatedProperties {
 public:
  explicit GatedProperties(bool open) : open_(open) {}
  std::function<Capture(const std::string&, std::stop_token)> Reader() {
    return [this](const std::string& serial, std::stop_token) {
      std::unique_lock lock(mutex_);
      ++calls_[serial];
      most_ = std::max(most_, ++running_);
      opened_.wait(lock, [&] { return open_; });
      --running_;
      Capture capture;
      capture.text = "[ro.product.model]: [M-" + serial + "]";
      return capture;
    };
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  std::size_t Running() {
    std::lock_guard lock(mutex_);
    return running_;
  }
  std::size_t MostAtOnce() {
    std::lock_guard lock(mutex_);
    return most_;
  }
  std::map<std::string, int> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_;
  std::size_t running_ = 0;
  std::size_t most_ = 0;
  std::map<std::string, int> calls_;
};

struct WatcherThreadsTest : WatcherTest {
  WatchOptions Options() {
    WatchOptions options;
    options.readProperties = properties.Reader();
    options.startThread = threads.Starter();
    return options;
  }
  // The watcher's threads use both: it goes first, with the gate open so that no query waits on.
  void TearDown() override {
    properties.Open();
    watcher.reset();
  }
  GatedProperties properties{false};
  CountingStarter threads;
};

// The watcher's own thread, the recheck's and the query threads.
constexpr int kMostThreads = static_cast<int>(kQueryThreads) + 2;

TEST_F(WatcherThreadsTest, ThousandsOfDevicesAreAskedAFewAtATimeEachOnce) {
  std::string listing = "out List of devices attached\\n";
  Strings frame, expected;
  for (int i = 0; i < 1000; ++i) {
    listing += "a" + std::to_string(i) + "\\tdevice\\n";
    frame.push_back("a" + std::to_string(i) + "\tdevice");
    expected.push_back("M-a" + std::to_string(i));
  }
  for (int i = 0; i < 1000; ++i) {  // arriving in one frame
    frame.push_back("b" + std::to_string(i) + "\tdevice");
    expected.push_back("M-b" + std::to_string(i));
  }
  tools.On("adb", "devices", listing);
  tools.On("adb", "track-devices", "await frame\n" + TrackerFrame(frame) + "\nhang");
  Start(Options()).WaitForStartup(0ms);
  ASSERT_TRUE(WaitUntil([&] { return properties.Running() >= kQueryThreads; }, kBound));
  tools.Signal("frame");
  ASSERT_TRUE(WaitUntil([&] { return watcher->Devices().size() == 2000; }, kBound));
  properties.Open();
  EXPECT_TRUE(LabelsBecome(expected));
  EXPECT_EQ(properties.MostAtOnce(), kQueryThreads);
  EXPECT_LE(threads.MostAtOnce(), kMostThreads);
  const std::map<std::string, int> calls = properties.Calls();
  EXPECT_EQ(calls.size(), 2000u);
  EXPECT_TRUE(std::all_of(calls.begin(), calls.end(), [](const auto& call) { return call.second == 1; }));
}

TEST_F(WatcherThreadsTest, ADeviceThatFlipsWhileItsQueryRunsIsAskedOnceMore) {
  tools.On("adb", "devices", "out List of devices attached\\n");
  std::string flips;
  for (int i = 0; i < 500; ++i) flips += TrackerFrame({"A\toffline"}) + "\n" + TrackerFrame({"A\tdevice"}) + "\n";
  tools.On("adb", "track-devices", TrackerFrame({"A\tdevice"}) + "\nawait flips\n" + flips +
                                       TrackerFrame({"A\tdevice", "Z\tunauthorized"}) + "\nhang");
  Start(Options()).WaitForStartup(kBound, StartupWait::Every);
  ASSERT_TRUE(WaitUntil([&] { return properties.Running() == 1; }, kBound));
  tools.Signal("flips");
  ASSERT_TRUE(LabelsBecome({"A", "Z（未授权：请在手机上允许 USB 调试）"}));
  properties.Open();
  ASSERT_TRUE(WaitUntil([&] { return properties.Calls()["A"] >= 2; }, kBound));
  EXPECT_TRUE(LabelsBecome({"M-A", "Z（未授权：请在手机上允许 USB 调试）"}));
  EXPECT_EQ(properties.Calls()["A"], 2);
  EXPECT_LE(threads.MostAtOnce(), kMostThreads);
}

TEST(WatcherRefusedThreadsTest, NoStartRefusedEndsTheProgramAndEveryDeviceIsLabelled) {
  const Strings all = {"M-A", "M-B", "C（离线：请重新插拔数据线）", "M-D"};
  const struct {
    const char* name;
    std::function<bool(int)> refuse;
    Strings labels;  // at the end; without any thread there is no tracker
  } cases[] = {
      {"no thread at all", [](int) { return true; }, {"M-A", "M-B", "C（离线：请重新插拔数据线）"}},
      {"only the watcher's own", [](int start) { return start > 1; }, all},
      {"the first three refused", [](int start) { return start <= 3; }, all},
      {"every other one refused", [](int start) { return start % 2 == 0; }, all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTools tools;
    tools.On("adb", "devices", "out List of devices attached\\nA\\tdevice\\nB\\tdevice\\nC\\toffline\\n");
    // The tracker's frame comes once the start-up's list has been looked at.
    tools.On("adb", "track-devices",
             "await tracked\n" + TrackerFrame({"A\tdevice", "B\tdevice", "C\toffline", "D\tdevice"}) + "\nhang");
    GatedProperties properties(true);
    CountingStarter threads(c.refuse);
    WatchOptions options;
    options.readProperties = properties.Reader();
    options.startThread = threads.Starter();
    options.recheckPause = 10ms;
    DeviceWatcher watcher(options);
    watcher.StartTracking();
    watcher.WaitForStartup(kBound, StartupWait::Every);
    const auto labels = [&] {
      Strings shown;
      for (const Device& device : watcher.Devices()) shown.push_back(device.label);
      return shown;
    };
    const Strings startup(all.begin(), all.begin() + 3);
    EXPECT_EQ(labels(), startup);
    tools.Signal("tracked");
    EXPECT_TRUE(WaitUntil([&] { return labels() == c.labels; }, kBound)) << ::testing::PrintToString(labels());
  }
}

}  // namespace
}  // namespace droplet::test
