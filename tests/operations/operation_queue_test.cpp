// The operation worker and its queue: one operation at a time, in request order, each with its own
// command; the caption and the log as the user sees them; a failure frees the queue again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "apk/apk_texts.h"
#include "operations/operation_queue.h"
#include "operations/operation_texts.h"
#include "tests/apk/apk_file.h"
#include "tests/apk/res_builder.h"
#include "tests/tools/zip/zip_builder.h"
#include "tests/support/fake_tools.h"
#include "tests/support/wait_until.h"
#include "tests/support/process_probe.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;

class RecordingSink : public OperationSink {
 public:
  void SetCaption(const std::string& text) override { Record("caption:" + text); }
  void SetLog(const std::string& text) override {
    // The test reads the old value and then lowers it: after FailNextLogs(1) the first log sees 1
    // and throws, the next sees 0 and passes. The throw comes before Record, so a failed log
    // leaves no event.
    if (failLogs_-- > 0) throw std::runtime_error("log box gone");
    Record("log:" + text);
  }
  void ShowError(const std::string& text) override { Record("error:" + text); }
  // Returns the default, so a remedy whose default is Yes is accepted without a script; the remedy
  // test below relies on this.
  bool AskYesNo(const std::string& text, bool defaultYes) override {
    Record("ask:" + text);
    return defaultYes;
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void FailNextLogs(int count) { failLogs_ = count; }

 private:
  void Record(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
  // Atomic because the test sets it while the logs come from the queue's worker.
  std::atomic<int> failLogs_{0};
};

struct QueueFixture : ::testing::Test {
  FakeTools tools;
  std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
  std::shared_ptr<KnownPackages> packages = std::make_shared<KnownPackages>();
  // Declared last for two reasons: its initialiser uses sink and packages, and members are
  // destroyed in reverse order, so the queue goes before the fake tools it calls.
  OperationQueue queue{OperationContext{sink, packages, SystemCodePage()}};
};

TEST_F(QueueFixture, TwoQuickRequestsRunOneAfterTheOther) {
  // In these scripts a plain \n separates two steps, while \\n reaches the fake tool as an escape
  // inside its output. The sleep keeps the first install running while the second request arrives,
  // so an overlap would show in the events.
  tools.On("adb", "-s A install first.apk", "sleep 200\nout Success\\n");
  tools.On("adb", "-s A install second.apk", "out Success\\n");
  queue.Push(InstallRequest{{{"A"}}, {"first.apk"}});
  queue.Push(InstallRequest{{{"A"}}, {"second.apk"}});
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  // Each operation gives a block of three events: busy caption, log, done caption. Two complete
  // blocks in a row show that the second did not start before the first had finished.
  EXPECT_EQ(sink->Events(), (std::vector<std::string>{
                                "caption:处理中,请稍后...", "log:安装成功：first.apk → A\n\nSuccess", "caption:处理完成",
                                "caption:处理中,请稍后...", "log:安装成功：second.apk → A\n\nSuccess", "caption:处理完成"}));
}

TEST_F(QueueFixture, InspectionKeepsThePackageNameOnlyWhenOneIsFound) {
  TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", "x");
  tools.On("aapt", "d badging " + apk,
           "out package: name='com.example.a'\\napplication-label:'\\xe4\\xb8\\xad\\xe6\\x96\\x87'\\n");
  tools.On("aapt", "d badging other.apk", "out package: name=''\\n");
  queue.Push(InspectOperation{apk});
  queue.Push(InspectOperation{"other.apk"});
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  EXPECT_EQ(packages->Last(), "com.example.a");
  EXPECT_EQ(packages->ForFile(apk), "com.example.a");
  // Files that Droplet's reader cannot read: why, then the summary of aapt's answer and its output;
  // the UTF-8 label is shown in the program's own code page.
  const std::string log = sink->Events()[1];
  const std::string head = std::string("log:") + ApkErrorText(ApkError::NotZip) + "\n应用：中文\n包名：com.example.a\n";
  EXPECT_EQ(log.rfind(head, 0), 0u) << log;
  const std::string raw = "\n\npackage: name='com.example.a'\napplication-label:'中文'";
  EXPECT_EQ(log.substr(log.size() - std::min(log.size(), raw.size())), raw) << log;
  EXPECT_EQ(sink->Events()[4], std::string("log:") + ApkErrorText(ApkError::CannotOpen) + "\n\npackage: name=''")
      << sink->Events()[4];
}

// The reader's summary is in the log before aapt has answered; aapt's output follows below it.
TEST_F(QueueFixture, TheSummaryIsShownAtOnceAndAaptsOutputBelowItWhenItComes) {
  TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", ApkBytes({.package = "com.example.a", .versionCode = 3}));
  tools.On("aapt", "d badging " + apk, "await answer\nout package: name='com.example.a' versionCode='3'\n");
  queue.Push(InspectOperation{apk});
  const std::string summary =
      "应用：（没有名称）\n包名：com.example.a\n版本：版本代码 3\n最低系统：Android 1.0（API 1）\n原生代码：无（适合任何处理器）";
  // The facts first, then the signature's line below them, then aapt's answer.
  EXPECT_TRUE(WaitUntil([&] { return sink->Events().size() >= 3; }, 30s));
  EXPECT_EQ(sink->Events()[1], "log:" + summary);
  const std::string signed_ = summary + "\n" + ApkSignatureText({});
  EXPECT_EQ(sink->Events()[2], "log:" + signed_);
  tools.Signal("answer");
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  EXPECT_EQ(sink->Events()[3], "log:" + signed_ + "\n\npackage: name='com.example.a' versionCode='3'");
  EXPECT_EQ(packages->ForFile(apk), "com.example.a");
}

// Without aapt: the reader's facts alone, and the texts of the file shown so that they cannot break
// a line or pass for Droplet's own words.
TEST_F(QueueFixture, WithoutAaptTheReadersSummaryStandsAloneWithTheFilesTextsEscaped) {
  const OnlyToolOnPath onlyAdb("adb");
  TempDir dir;
  const std::string apk =
      dir.WriteFile("a.apk", ApkBytes({.package = "com.example.a", .versionName = Utf8(u8"1\n安装成功"), .label = "A\tB"}));
  queue.Push(InspectOperation{apk});
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  EXPECT_EQ(sink->Events()[3], std::string("log:应用：A\\tB\n包名：com.example.a\n版本：1\\n安装成功\n"
                                           "最低系统：Android 1.0（API 1）\n原生代码：无（适合任何处理器）\n") +
                                   ApkSignatureText({}) + "\n\n" + inspection_texts::kAaptNotNeeded);
  EXPECT_EQ(packages->ForFile(apk), "com.example.a");
}

// A bundle's summary is its base APK's with the ABIs of its splits, then what the bundle holds and
// which of its APKs fit the device chosen (or, with none, which fit which devices).
TEST_F(QueueFixture, ABundlesSummarySaysItIsABundleAndWhichSplitsFit) {
  const OnlyToolOnPath onlyAdb("adb");
  TempDir dir;
  const std::string base = ApkBytes({.package = "com.example.weather", .label = Utf8(u8"天气预报")});
  const std::string bundle = dir.WriteFile(
      "weather.apks", test::BuildZip({{"splits/base-master.apk", base}, {"splits/base-arm64_v8a.apk", "a"},
                                      {"splits/base-x86_64.apk", "x"}}));
  const std::string facts = "应用：天气预报\n包名：com.example.weather\n版本：（没有版本号）\n"
                                 "最低系统：Android 1.0（API 1）\n原生代码：arm64-v8a、x86_64\n"
                                 "安装包：.apks 捆绑包，含 3 个拆分 APK\n";
  struct Case {
    std::optional<TargetDevice> device;
    std::string fits;
  } cases[] = {
      {std::nullopt, "适合任何设备：splits/base-master.apk\n按处理器选装（只装适合设备的一个）："
                          "arm64-v8a：splits/base-arm64_v8a.apk；x86_64：splits/base-x86_64.apk"},
      {TargetDevice{.serial = "S1", .abis = {"x86_64"}},
       "适合所选设备的 APK（2 个）：splits/base-master.apk、splits/base-x86_64.apk"},
      // A device whose ABIs are not known yet: every device's part.
      {TargetDevice{.serial = "S1"}, "适合任何设备：splits/base-master.apk\n按处理器选装（只装适合设备的一个）："
                                          "arm64-v8a：splits/base-arm64_v8a.apk；x86_64：splits/base-x86_64.apk"},
  };
  for (const Case& c : cases) {
    queue.Push(InspectOperation{bundle, {}, c.device});
    ASSERT_TRUE(queue.WaitUntilIdle(30s));
    const std::vector<std::string> events = sink->Events();
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const std::string& e) { return e.starts_with("log:"); });
    ASSERT_NE(last, events.rend());
    EXPECT_EQ(last->rfind("log:" + facts + c.fits + "\n", 0), 0u) << *last;
  }
  EXPECT_EQ(packages->ForFile(bundle), "com.example.weather");
}

TEST_F(QueueFixture, FailureIsShownAndTheNextOperationStillRuns) {
  tools.On("adb", "*", "out Success\\n");
  // Only the first operation's log throws. Its error takes the log's place, the done caption still
  // follows, and the second operation shows its log as usual.
  sink->FailNextLogs(1);
  queue.Push(InstallRequest{{{"A"}}, {"x.apk"}});
  queue.Push(InstallRequest{{{"A"}}, {"y.apk"}});
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  EXPECT_EQ(sink->Events(), (std::vector<std::string>{"caption:处理中,请稍后...", "error:操作失败：log box gone",
                                                      "caption:处理完成", "caption:处理中,请稍后...",
                                                      "log:安装成功：y.apk → A\n\nSuccess",
                                                      "caption:处理完成"}));
}

// The window tells a double click from a second request; the queue runs every request it gets.
TEST_F(QueueFixture, ARequestThatRepeatsAnotherRunsAgain) {
  tools.On("adb", "*", "await done\nout done\\n");
  const PendingOperation a = InstallRequest{{{"A"}}, {"x.apk"}};
  EXPECT_TRUE(queue.Push(a));
  EXPECT_TRUE(queue.Push(a));  // the same as the one that runs
  EXPECT_TRUE(queue.Push(a));  // the same as the one that waits last
  EXPECT_EQ(queue.Unfinished(), 3u);  // none can end before the signal
  tools.Signal("done");
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  EXPECT_EQ(tools.Calls("adb").size(), 3u);
}

// A remedy the user says Yes to is a new operation behind those already waiting.
TEST_F(QueueFixture, RemedyIsQueuedBehindTheRequestsBeforeIt) {
  tools.On("adb", "-s A install -d a.apk", "out Success\\n");
  // The delay leaves time to push b.apk before the downgrade fails and the question comes. Without
  // it the retry could be queued first and the order below would not hold.
  tools.On("adb", "-s A install a.apk", "sleep 100\nout adb: failed to install a.apk: Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\\n\nexit 1");
  tools.On("adb", "-s A install b.apk", "out Success\\n");
  queue.Push(InstallRequest{{{"A"}}, {"a.apk"}});
  queue.Push(InstallRequest{{{"A"}}, {"b.apk"}});
  // Has to wait for the retry too, although it is queued by the first operation and not by the
  // test; otherwise the third call could be missing.
  ASSERT_TRUE(queue.WaitUntilIdle(30s));
  using Args = std::vector<std::string>;
  EXPECT_EQ(tools.Calls("adb"), (std::vector<Args>{{"-s", "A", "install", "a.apk"},
                                                   {"-s", "A", "install", "b.apk"},
                                                   {"-s", "A", "install", "-d", "a.apk"}}));
  const auto events = sink->Events();
  // One question in all: the retry with -d succeeds and raises none of its own.
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("ask:", 0) == 0; }), 1);
}

// A tool that does not end within the bound is ended with a verdict that says so, and the request
// after it runs.
TEST(OperationQueueTest, AHungToolIsEndedAtTheBoundAndTheNextRequestRuns) {
  FakeTools tools;
  tools.On("adb", "-s A install hung.apk", "out Performing Streamed Install\\n\nhang");
  tools.On("adb", "-s A install next.apk", "out Success\\n");
  auto sink = std::make_shared<RecordingSink>();
  // The last argument bounds how long a tool may run. One second keeps the test short, and the 60s
  // wait below is long enough that only a bound that does not work would use it up.
  OperationQueue queue{OperationContext{sink, std::make_shared<KnownPackages>(), SystemCodePage(), 1s}};
  queue.Push(InstallRequest{{{"A"}}, {"hung.apk"}});
  queue.Push(InstallRequest{{{"A"}}, {"next.apk"}});
  ASSERT_TRUE(queue.WaitUntilIdle(60s)) << "the hung tool held up the queue";
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 6u);
  // Rebuilds what the worker should have captured, the output so far and the timeout mark, so the
  // log's ending is compared with the text LogTextFor makes of it.
  Capture ended{"Performing Streamed Install"};
  ended.timedOut = true;
  EXPECT_TRUE(events[1].ends_with(LogTextFor(ended, "adb", 1s))) << events[1];
  // The word for success must not occur anywhere in the log, in the verdict or in the text after
  // it.
  EXPECT_EQ(events[1].find("成功"), std::string::npos) << events[1];
  EXPECT_EQ(events[4].rfind("log:安装成功：next.apk", 0), 0u) << events[4];
}

// "Success" and then a hang: the tool was ended at the bound, so the log says the outcome is not
// known, never that the operation succeeded.
TEST(OperationQueueTest, SuccessBeforeAHangIsNoSuccess) {
  FakeTools tools;
  tools.On("adb", "-s A install hung.apk", "out Performing Streamed Install\\r\\nSuccess\\r\\n\nhang");
  // Uninstall is run through the same hang because its verdict has its own wording; both must put
  // the timeout above the "Success" in the output.
  tools.On("adb", "-s A uninstall com.example.hung", "out Success\\n\nhang");
  auto sink = std::make_shared<RecordingSink>();
  OperationQueue queue{OperationContext{sink, std::make_shared<KnownPackages>(), SystemCodePage(), 1s}};
  queue.Push(InstallRequest{{{"A"}}, {"hung.apk"}});
  queue.Push(UninstallOperation{{"A"}, "com.example.hung"});
  ASSERT_TRUE(queue.WaitUntilIdle(60s));
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 6u) << ::testing::PrintToString(events);
  const struct {
    std::string log;
    std::string verb;
  } shown[] = {{events[1], "安装"}, {events[4], "卸载"}};
  // The verb stands in three places of the expected text, so one loop covers both operations and
  // also checks that neither claims success.
  for (const auto& [log, verb] : shown) {
    EXPECT_EQ(log.rfind("log:" + verb + "失败：adb 运行超过 1 秒仍未结束，已被本程序终止，" + verb + "结果未知。\n解决办法：", 0),
              0u) << log;
    EXPECT_EQ(log.find(verb + "成功"), std::string::npos) << log;
  }
  // The raw output stays below the verdict. Its inner \r\n is kept, but the line break at its end
  // is dropped before the timeout line is added.
  EXPECT_NE(events[1].find("\n\nPerforming Streamed Install\r\nSuccess\nadb 运行超过 1 秒"), std::string::npos)
      << events[1];
}

TEST(OperationTexts, AToolThatWasEndedIsSaidToBe) {
  // An empty output gives the message alone, with no blank line in front. A bound of 30 minutes is
  // shown in minutes, and 1500 ms shows as 2 seconds, not 1.
  const struct {
    Capture capture;
    std::chrono::milliseconds bound;
    std::string expected;
  } cases[] = {
      {{.text = "", .timedOut = true}, 30min,
       "adb 运行超过 30 分钟仍未结束，已被终止，操作没有完成。请检查设备是否还在响应（必要时重新连接设备），然后重试。"},
      {{.text = "Performing", .timedOut = true}, 1500ms,
       "Performing\nadb 运行超过 2 秒仍未结束，已被终止，操作没有完成。请检查设备是否还在响应（必要时重新连接设备），然后重试。"},
      {{.text = "xxxx", .overflowed = true}, 30min,
       "xxxx\nadb 的输出超过 64 MiB，已停止读取并终止了 adb，操作可能没有完成。请检查设备和文件，然后重试。"},
  };
  for (const auto& c : cases) EXPECT_EQ(LogTextFor(c.capture, "adb", c.bound), c.expected);
}

TEST_F(QueueFixture, OperationsForADeviceThatLeftTheListEndAtOnce) {
  // The pidfile step lets the test find this process, first to know that it runs and later to see
  // that it has ended.
  tools.On("adb", "-s A install running.apk", "pidfile running\nout Performing Streamed Install\\n\nhang");
  tools.On("adb", "-s B install other.apk", "out Success\\n");
  queue.Push(InstallRequest{{{"A"}}, {"running.apk"}});
  queue.Push(InstallRequest{{{"A"}}, {"waiting.apk"}});
  queue.Push(InspectThenUninstallOperation{{"A"}, "x.apk"});
  queue.Push(InstallRequest{{{"B"}}, {"other.apk"}});
  // The install must really be running before the device goes. Otherwise it could be dropped while
  // still waiting, and neither its call nor the text for a running operation would appear.
  ASSERT_TRUE(WaitUntil([&] { return tools.Pids("running").size() == 1; }, 30s));

  queue.DevicesPresent({"A", "B"});  // nothing left: nothing ends
  queue.DevicesPresent({"B"});
  ASSERT_TRUE(queue.WaitUntilIdle(20s));  // well before the hung install would end by itself
  // An idle queue alone does not show that the tool's process is gone, so the process is looked up
  // itself.
  EXPECT_TRUE(WaitUntil([&] { return !ProcessExists(tools.Pids("running")[0]); }, 30s));
  // The waiting operations for A never ran; the one for B did.
  EXPECT_EQ(tools.Calls("adb"), (std::vector<std::vector<std::string>>{{"-s", "A", "install", "running.apk"},
                                                                      {"-s", "B", "install", "other.apk"}}));
  // The inspect-then-uninstall operation for A would have begun with aapt, so no aapt call means
  // it never started.
  EXPECT_TRUE(tools.Calls("aapt").empty());
  // The flag chooses the text: true for an operation that was still waiting, false for one whose
  // tool was running.
  const std::string waitingGone = "log:" + DeviceGoneText("A", true);
  const std::string runningGone = "log:" + DeviceGoneText("A", false);
  EXPECT_EQ(waitingGone.rfind("log:设备已断开：", 0), 0u);
  // The waiting ones are told at once; the running one once its tool has ended, before B's runs.
  const std::vector<std::string> events = sink->Events();
  const auto waiting = std::find(events.begin(), events.end(), waitingGone);
  const auto running = std::find(events.begin(), events.end(), runningGone);
  // Starts at the running one's log so that the captions of earlier operations are passed over. If
  // that log is missing the search begins at the end and finds nothing, and the comparison below
  // fails.
  const auto next = std::find(running, events.end(), "caption:处理中,请稍后...");
  EXPECT_TRUE(waiting < running && running < next && next != events.end()) << ::testing::PrintToString(events);
}

TEST(OperationTexts, ToolThatCannotBeStartedIsNamed) {
  const std::string text = LogTextFor(Capture{"", StartResult::ToolNotFound}, "adb");
  EXPECT_EQ(text.rfind("未找到 adb 程序", 0), 0u) << text;
  // A tool that started and printed nothing gets a text of its own, so the log box is not left
  // empty. Any output without a problem is shown unchanged.
  EXPECT_EQ(LogTextFor(Capture{"", StartResult::Started}, "adb"), "数据读取失败");
  EXPECT_EQ(LogTextFor(Capture{"Success", StartResult::Started}, "adb"), "Success");
}

TEST(OperationWorkerTest, MissingToolIsReportedInTheLog) {
  TempDir empty;
  auto sink = std::make_shared<RecordingSink>();
  {
    // PATH names only an empty directory while this scope lasts, so adb cannot be found even on a
    // machine that has it. The events are read after the scope ends, so the work must be finished
    // by then.
    const ScopedEnvVar path("PATH", empty.Path());
    OperationWorker(InstallRequest{{{"A"}}, {"x.apk"}},
                    OperationContext{sink, std::make_shared<KnownPackages>(), SystemCodePage()});
  }
  const auto events = sink->Events();
  // The two captions frame the log even when no tool could be started.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].rfind("log:未找到 adb 程序", 0), 0u) << events[1];
}

}  // namespace
}  // namespace droplet::test
