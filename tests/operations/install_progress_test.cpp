// The progress tally over a timer the test moves: a value held within the interval is told when it
// ends without another update, no time is set while nothing is held, and the whole is told before
// the devices install; then the thread timer itself.
#include "operations/install_progress.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "tests/support/progress_sink.h"

namespace droplet {
namespace {

using namespace std::chrono_literals;
using Phase = InstallProgress::Phase;
using TimePoint = WakeTimer::Clock::time_point;

// The time as the test moves it, and the call the tally's timer has due.
struct Timeline {
  TimePoint now = TimePoint{} + 1h;
  std::optional<TimePoint> due;
  std::function<void()> call;
  // Moves the time on and makes the call that came due, as the thread timer would.
  void Pass(std::chrono::milliseconds by) {
    now += by;
    if (due && *due <= now) {
      due.reset();
      call();
    }
  }
};

class TimelineTimer : public WakeTimer {
 public:
  explicit TimelineTimer(Timeline& line) : line_(line) {}
  Clock::time_point Now() const override { return line_.now; }
  void WakeAt(Clock::time_point at) override { line_.due = at; }
  void Cancel() override { line_.due.reset(); }

 private:
  Timeline& line_;
};

class InstallProgressTallyTest : public ::testing::Test {
 protected:
  InstallProgressTally& Tally(std::size_t cells) {
    tally.emplace(sink, cells, [this](std::function<void()> due) {
      line.call = std::move(due);
      return std::make_unique<TimelineTimer>(line);
    });
    return *tally;
  }
  std::vector<int> Permilles() const {
    std::vector<int> told;
    for (const InstallProgress& p : sink->progress) told.push_back(p.permille);
    return told;
  }

  Timeline line;
  std::shared_ptr<test::ProgressSink> sink = std::make_shared<test::ProgressSink>();
  std::optional<InstallProgressTally> tally;
};

TEST_F(InstallProgressTallyTest, AValueHeldWithinTheIntervalIsToldWhenItEndsWithoutAnotherUpdate) {
  InstallProgressTally& t = Tally(1);
  t.Sent(0, 10, 100);
  EXPECT_EQ(Permilles(), std::vector<int>{100});
  EXPECT_EQ(line.due, std::nullopt) << "a time was set with nothing held";

  line.Pass(10ms);
  t.Sent(0, 40, 100);
  t.Sent(0, 45, 100);  // the device reads on, then stops: nothing more comes
  EXPECT_EQ(Permilles(), std::vector<int>{100});
  ASSERT_TRUE(line.due);
  EXPECT_EQ(*line.due, line.now - 10ms + InstallProgressTally::kInterval) << "the held value waits past its interval";

  line.Pass(InstallProgressTally::kInterval - 11ms);
  EXPECT_EQ(Permilles(), std::vector<int>{100});
  line.Pass(1ms);
  EXPECT_EQ(Permilles(), (std::vector<int>{100, 450}));
  EXPECT_EQ(sink->progress.back().sent, 45u);

  // Told, nothing is held: no time is set however long nothing comes.
  EXPECT_EQ(line.due, std::nullopt);
  line.Pass(1h);
  EXPECT_EQ(Permilles(), (std::vector<int>{100, 450}));
}

TEST_F(InstallProgressTallyTest, NoTimeIsSetWhileNothingIsHeld) {
  InstallProgressTally& t = Tally(2);
  const auto step = [&](const char* label, const std::function<void()>& update) {
    SCOPED_TRACE(label);
    update();
    EXPECT_EQ(line.due, std::nullopt);
    line.Pass(InstallProgressTally::kInterval);
  };
  step("the first value", [&] { t.Sent(0, 10, 100); });
  step("one after the interval", [&] { t.Sent(0, 50, 100); });
  step("a cell sent all", [&] { t.Sent(1, 100, 100); });
  step("the other too", [&] { t.Sent(0, 100, 100); });
  step("the devices install", [&] {
    t.Installing(1);
    t.Installing(0);
  });
  step("they end", [&] {
    t.Done(1);
    t.Done(0);
  });
  step("the bar goes", [&] { t.Finish(); });
  EXPECT_EQ(Permilles(), (std::vector<int>{50, 250, 750, 1000, 1000, 1000, 0}));
  EXPECT_EQ(sink->progress.back(), InstallProgress{});

  // A value held and then overtaken by one told at once leaves no time set either.
  InstallProgressTally& again = Tally(1);
  again.Sent(0, 10, 100);
  again.Sent(0, 20, 100);
  EXPECT_TRUE(line.due);
  again.Installing(0);
  EXPECT_EQ(line.due, std::nullopt);
  // And once the bar has gone, a late update shows it no more.
  again.Finish();
  again.Done(0);
  again.Sent(0, 30, 100);
  EXPECT_EQ(line.due, std::nullopt);
  EXPECT_EQ(sink->progress.back(), InstallProgress{});
}

// However the updates come, the whole (1000 ‰, every byte) is told before a device installs, the
// devices' install is told once every cell sent all, and no held value comes after it.
TEST_F(InstallProgressTallyTest, TheWholeIsToldBeforeTheDevicesInstall) {
  struct Case {
    const char* label;
    std::size_t cells;
    std::function<void(InstallProgressTally&, Timeline&)> run;
  };
  const Case cases[] = {
      {"one file, its last bytes within the interval", 1,
       [](InstallProgressTally& t, Timeline& line) {
         t.Sent(0, 10, 100);
         line.Pass(10ms);
         t.Sent(0, 60, 100);
         line.Pass(10ms);
         t.Sent(0, 100, 100);
         t.Installing(0);
         line.Pass(1h);
       }},
      {"a held value told by the timer, then the rest", 1,
       [](InstallProgressTally& t, Timeline& line) {
         t.Sent(0, 10, 100);
         t.Sent(0, 60, 100);
         line.Pass(InstallProgressTally::kInterval);
         t.Sent(0, 70, 100);
         t.Sent(0, 100, 100);
         t.Installing(0);
         line.Pass(1h);
       }},
      {"two devices: one installs while the other sends", 2,
       [](InstallProgressTally& t, Timeline& line) {
         t.Sent(0, 50, 50);
         t.Installing(0);
         t.Sent(1, 30, 100);
         line.Pass(5ms);
         t.Sent(1, 90, 100);
         line.Pass(5ms);
         t.Sent(1, 100, 100);
         t.Installing(1);
         line.Pass(1h);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    sink->progress.clear();
    c.run(Tally(c.cells), line);
    const std::vector<InstallProgress>& told = sink->progress;
    const auto installing = std::find_if(told.begin(), told.end(), [](const InstallProgress& p) { return p.phase == Phase::Installing; });
    ASSERT_NE(installing, told.end());
    ASSERT_NE(installing, told.begin());
    const InstallProgress& whole = *(installing - 1);
    EXPECT_EQ(whole.phase, Phase::Sending);
    EXPECT_EQ(whole.permille, 1000);
    EXPECT_EQ(whole.sent, whole.total);
    EXPECT_EQ(installing->permille, 1000);
    EXPECT_EQ(installing + 1, told.end()) << "a value came after the devices began to install";
    for (auto p = told.begin(); p + 1 < told.end(); ++p) EXPECT_LE(p->permille, (p + 1)->permille);
  }
}

// The thread timer, waited on for its calls: one at a time that has passed, none once cancelled or
// gone, and a tally over it tells a held value without another update.
TEST(ThreadWakeTimerTest, CallsOnceItsTimeHasComeAndNotOnceCancelledOrGone) {
  std::mutex mutex;
  std::condition_variable called;
  int calls = 0;
  auto timer = MakeThreadWakeTimer([&] {
    {
      std::lock_guard lock(mutex);
      ++calls;
    }
    called.notify_all();
  });
  timer->WakeAt(timer->Now() - 1ms);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(called.wait_for(lock, 30s, [&] { return calls == 1; }));
  }
  // A far time cancelled, and one the timer's end overtakes: neither calls, and the end does not wait for them.
  timer->WakeAt(timer->Now() + 1h);
  timer->Cancel();
  timer->WakeAt(timer->Now() + 1h);
  timer.reset();
  EXPECT_EQ(calls, 1);
}

TEST(ThreadWakeTimerTest, ATallyOverItTellsAHeldValueWithoutAnotherUpdate) {
  std::mutex mutex;
  std::condition_variable told;
  auto sink = std::make_shared<test::ProgressSink>();
  sink->onProgress = [&](const InstallProgress&) {
    { const std::lock_guard lock(mutex); }  // the waiter is waiting or has yet to look
    told.notify_all();
  };
  InstallProgressTally tally(sink, 1);
  tally.Sent(0, 1, 100);
  tally.Sent(0, 2, 100);  // within the interval of the first, unless this machine is very slow
  std::unique_lock lock(mutex);
  EXPECT_TRUE(told.wait_for(lock, 30s, [&] {
    std::lock_guard sinkLock(sink->mutex);
    return !sink->progress.empty() && sink->progress.back().permille == 20;
  }));
}

}  // namespace
}  // namespace droplet
