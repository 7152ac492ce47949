// An install plan run over a table of tool answers, without a process: what the log shows and when,
// which questions come, and what the answers queue.
#include "operations/install_executor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/support/scripted_tools.h"
#include "tests/support/table_rows.h"
#include "tests/tools/zip/zip_builder.h"

namespace droplet {
namespace {

using Lines = std::vector<std::string>;
using Cells = std::vector<Lines>;

// The code stands in brackets behind the tool's own words. The tests expect the log to give a
// sentence for it and the code after that.
constexpr const char* kStorageFull = "adb: failed to install x: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]";
// Unlike a full storage, this failure has a remedy, so the tests that use it expect a question and
// a retry.
constexpr const char* kDowngrade = "Failure [INSTALL_FAILED_VERSION_DOWNGRADE]";

// Records what is shown and asked, in order, and answers from a list (then with the default).
class ScriptedSink : public OperationSink {
 public:
  explicit ScriptedSink(std::deque<bool> answers = {}) : answers_(std::move(answers)) {}
  // Captions are dropped so that the event counts in the tests cover logs, errors and questions
  // alone.
  void SetCaption(const std::string&) override {}
  void SetLog(const std::string& text) override { Record("log:" + text); }
  void ShowError(const std::string& text) override { Record("error:" + text); }
  // Record takes the mutex and lets it go before the lock here. Calling it under that lock would
  // lock a std::mutex twice from one thread, which is undefined. The question is recorded before
  // it is answered, so it keeps its place among the logs.
  bool AskYesNo(const std::string& text, bool defaultYes) override {
    Record("ask:" + text);
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return defaultYes;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Returns a copy made under the lock, so a test can walk the events without holding the mutex.
  Lines Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Works on the copy from Events and cuts the four characters of "ask:", so the tests compare the
  // bare question.
  Lines Questions() {
    Lines questions;
    for (const std::string& event : Events()) {
      if (event.starts_with("ask:")) questions.push_back(event.substr(4));
    }
    return questions;
  }
  // Searches from the back, so questions or errors after the last log do not hide it. Without any
  // log the result is "", which makes the tests' prefix checks fail with an empty text instead of
  // crashing.
  std::string LastLog() {
    const Lines events = Events();
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& e) { return e.starts_with("log:"); });
    return last == events.rend() ? "" : last->substr(4);
  }

 private:
  void Record(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  std::mutex mutex_;
  std::deque<bool> answers_;
  Lines events_;
};

// The serial goes into the adb commands and the name into the logs, tables and questions, so the
// tests use both to tell the devices apart.
const TargetDevice kPhone{"S1", "Phone"};
const TargetDevice kTablet{"S2", "Tablet"};
const TargetDevice kWatch{"S3", "Watch"};

class InstallExecutorTest : public ::testing::Test {
 protected:
  // Makes a new sink for each run but keeps tools and packages. Two runs in one test therefore see
  // the same scripted answers, and their calls add up in CallLines unless the test puts in new
  // tools. The result is what the answers queued; nothing here runs it.
  std::vector<PendingOperation> Run(const InstallRequest& request, std::deque<bool> answers = {}) {
    sink = std::make_shared<ScriptedSink>(std::move(answers));
    OperationContext context;
    context.sink = sink;
    context.packages = packages;
    context.codePage = CodePage::Utf8;
    context.tools = tools;
    // The plan and the context share one KnownPackages, so what a test remembers beforehand
    // reaches both the planning and the run.
    return ExecuteInstall(PlanInstall(request, *packages), context);
  }
  // Installs on several devices have no fixed order among them, so those calls are compared
  // sorted.
  Lines SortedCalls() {
    Lines calls = tools->CallLines();
    std::sort(calls.begin(), calls.end());
    return calls;
  }

  std::shared_ptr<test::ScriptedTools> tools = std::make_shared<test::ScriptedTools>();
  std::shared_ptr<KnownPackages> packages = std::make_shared<KnownPackages>();
  std::shared_ptr<ScriptedSink> sink;
};

TEST_F(InstallExecutorTest, OneFileOnOneDeviceShowsItsVerdictAndTheToolsOutput) {
  struct Case {
    const char* label;
    std::function<void(test::ScriptedTools&)> script;
    std::string log;
  } cases[] = {
      {"success", [](auto& t) { t.On("adb -s S1 install a.apk", "Performing Streamed Install\nSuccess"); },
       "安装成功：a.apk → Phone\n\nPerforming Streamed Install\nSuccess"},
      {"a failure", [](auto& t) { t.On("adb -s S1 install a.apk", kStorageFull, 1); },
       "安装失败：设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"},
      {"no adb", [](auto& t) { t.Missing("adb *"); }, "未找到 adb 程序"},
  };
  // New tools for each case: the rules of the case before would otherwise still answer, and its
  // calls would still be listed.
  for (const Case& c : cases) {
    tools = std::make_shared<test::ScriptedTools>();
    c.script(*tools);
    EXPECT_TRUE(Run({{kPhone}, {"a.apk"}}).empty()) << c.label;
    // The call is expected in the list even where adb is missing, so the list shows what was
    // tried, not what ran.
    EXPECT_EQ(tools->CallLines(), Lines{"adb -s S1 install a.apk"}) << c.label;
    // rfind from position 0 can match at the start alone, so this is a prefix test: what follows
    // the expected text is not compared. The other log checks in this form work the same way.
    EXPECT_EQ(sink->LastLog().rfind(c.log, 0), 0u) << c.label << ": " << sink->LastLog();
    EXPECT_TRUE(sink->Questions().empty()) << c.label;
  }
}

// While they run, each file's part comes below the ones before; once they end, the overall line and
// the table come first, then the parts.
TEST_F(InstallExecutorTest, SeveralFilesOnOneDeviceEachUnderItsHeadingInTurnThenTheTableFirst) {
  // b.apk fits both patterns and is expected to fail, so the narrow rule has to stand before the
  // general one.
  tools->On("adb -s S1 install b.apk", kStorageFull, 1).On("adb -s S1 install *", "Success");
  Run({{kPhone}, {"a.apk", "b.apk"}});
  EXPECT_EQ(tools->CallLines(), (Lines{"adb -s S1 install a.apk", "adb -s S1 install b.apk"}));
  const Lines events = sink->Events();
  // Three logs for two files: the first heading, the first verdict together with the second
  // heading, and the final text with the table. The indexes below depend on this count, hence the
  // ASSERT.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0], "log:【1/2】a.apk\n");  // each part's heading shows while it runs
  EXPECT_EQ(events[1].rfind("log:【1/2】a.apk\n安装成功：a.apk → Phone\n\nSuccess\n\n【2/2】b.apk\n", 0), 0u) << events[1];
  EXPECT_EQ(events[2].rfind("log:在 2 个文件中，1 个安装成功，1 个失败，原因见下表；请处理后对失败的文件单独重新安装。\n文件  ", 0), 0u)
      << events[2];
  EXPECT_EQ(test::TableCells(events[2], "文件"),
            (Cells{{"文件", "结果", "原因"},
                   {"a.apk", "成功", "—"},
                   {"b.apk", "失败", "设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"}}))
      << events[2];
  // The search text begins with the end of the table's last cell, so it also proves that the parts
  // follow the table after one blank line and keep their order.
  EXPECT_NE(events[2].find("（INSTALL_FAILED_INSUFFICIENT_STORAGE）\n\n"
                           "【1/2】a.apk\n安装成功：a.apk → Phone\n\nSuccess\n\n【2/2】b.apk\n安装失败："),
            std::string::npos)
      << "the parts below the table: " << events[2];
  EXPECT_TRUE(events[2].ends_with(kStorageFull)) << "the last part's output ends it: " << events[2];
}

TEST_F(InstallExecutorTest, SeveralDevicesGetEachInstallAndOneFailingDoesNotStopTheOthers) {
  // Three devices by two files make six installs, and one of them fails: the 6, 5 and 1 of the
  // overall line.
  tools->On("adb -s S2 install b.apk", "error: device offline", 1).On("adb *", "Success");
  Run({{kPhone, kTablet, kWatch}, {"a.apk", "b.apk"}});
  EXPECT_EQ(SortedCalls(), (Lines{"adb -s S1 install a.apk", "adb -s S1 install b.apk", "adb -s S2 install a.apk",
                                  "adb -s S2 install b.apk", "adb -s S3 install a.apk", "adb -s S3 install b.apk"}));
  const Lines events = sink->Events();
  // With several devices no heading is shown along the way, unlike the run on one device, which
  // logs at each step.
  ASSERT_EQ(events.size(), 1u) << "one log, once every install has ended";
  EXPECT_EQ(events[0].rfind("log:在 3 台设备上安装 2 个文件，共 6 项：5 项成功，1 项失败，原因见下表；"
                            "请处理后对失败的项单独重新安装。\n设备  ",
                            0),
            0u)
      << events[0];
  // The rows go by device and then by file as requested, whichever install ends first.
  EXPECT_EQ(test::TableCells(events[0], "设备"), (Cells{{"设备", "文件", "结果", "原因"},
                                                       {"Phone", "a.apk", "成功", "—"},
                                                       {"Phone", "b.apk", "成功", "—"},
                                                       {"Tablet", "a.apk", "成功", "—"},
                                                       {"Tablet", "b.apk", "失败", "设备处于离线状态（offline）。"},
                                                       {"Watch", "a.apk", "成功", "—"},
                                                       {"Watch", "b.apk", "成功", "—"}}))
      << events[0];
  // A part is headed by device and file here, since a running number such as 1/2 would not tell
  // whose install it was.
  EXPECT_NE(events[0].find("\n\n【Phone：a.apk】\n安装成功："), std::string::npos) << events[0];
}

TEST_F(InstallExecutorTest, ARemedyIsAskedOnceForTheDevicesItConcernsAndRetriesOnThemAll) {
  // S2 takes the install while S1 and S3 refuse it for the same reason, so one question has to
  // name two devices and leave out the one between them.
  tools->On("adb -s S2 install *", "Success").On("adb *", kDowngrade, 1);
  const std::vector<PendingOperation> queued = Run({{kPhone, kTablet, kWatch}, {"a.apk"}}, {true});
  EXPECT_EQ(sink->Questions(), Lines{"在 Phone、Watch 上：设备上已安装更高版本。允许降级安装？（保留应用数据）"});
  EXPECT_TRUE(sink->Events().front().starts_with("log:")) << "asked with every verdict in sight";
  EXPECT_EQ(sink->LastLog().rfind("在 3 台设备中，1 台安装成功，2 台失败", 0), 0u) << sink->LastLog();
  ASSERT_EQ(queued.size(), 1u);
  const auto& retry = std::get<InstallRequest>(queued[0]);
  // Tablet already has the app, so the retry is for the two that failed, in their first order.
  EXPECT_EQ(retry.targets, (std::vector<TargetDevice>{kPhone, kWatch}));
  EXPECT_EQ(retry.files, Lines{"a.apk"});
  EXPECT_TRUE(retry.options.allowDowngrade);
  EXPECT_TRUE(retry.checked);

  // The same tools answer again, so the same question comes up; the other answer is all that
  // differs.
  EXPECT_TRUE(Run({{kPhone, kTablet, kWatch}, {"a.apk"}}, {false}).empty()) << "No queues nothing";
}

TEST_F(InstallExecutorTest, OnOneDeviceTheRemedyIsAskedWithItsVerdictInSight) {
  tools->On("adb -s S1 install a.apk", kDowngrade, 1).On("adb *", "Success");
  const std::vector<PendingOperation> queued = Run({{kPhone}, {"a.apk", "b.apk"}}, {true});
  const Lines events = sink->Events();
  // The five events are the first heading, the first verdict, the question, the log with the
  // second heading, and the final text. The question thus comes between the files and not after
  // the last one.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[1].rfind("log:【1/2】a.apk\n安装失败：设备上已安装更高版本", 0), 0u) << events[1];
  // With a single device the question has no "在 … 上：" in front, which the question for several
  // devices has.
  EXPECT_EQ(events[2], "ask:设备上已安装更高版本。允许降级安装？（保留应用数据）");
  EXPECT_TRUE(events[3].ends_with("\n\n【2/2】b.apk\n")) << "then the next file: " << events[3];
  // a.apk is installed once although the answer was Yes: the retry is handed back in the queue and
  // not run in this pass.
  EXPECT_EQ(tools->CallLines(), (Lines{"adb -s S1 install a.apk", "adb -s S1 install b.apk"}));
  ASSERT_EQ(queued.size(), 1u);
  const auto& retry = std::get<InstallRequest>(queued[0]);
  EXPECT_EQ(retry.targets, std::vector<TargetDevice>{kPhone});
  // The retry holds the failed file alone, so b.apk is not installed a second time.
  EXPECT_EQ(retry.files, Lines{"a.apk"});
  EXPECT_TRUE(retry.options.allowDowngrade);
}

TEST_F(InstallExecutorTest, ADeclinedCheckLeavesThoseDevicesOutAndTheOthersInstall) {
  test::TempDir dir;
  const std::string apk = dir.WriteFile("new.apk", "n");
  ApkBadging badging;
  // API level 26 is Android 8.0. The device of level 25 falls one short and must be asked about.
  badging.minSdk = 26;
  packages->Remember(apk, "com.example.new", badging);
  tools->On("adb *", "Success");
  // kPhone is given no API level at all, and the question below does not name it: an unknown level
  // raises no doubt.
  const TargetDevice oldPhone{"S2", "Old", "", 25, "7.1.2"};
  Run({{kPhone, oldPhone}, {apk}}, {false});
  EXPECT_EQ(sink->Questions(), Lines{"在 Old 上：该应用需要 Android 8.0 或更高版本，设备为 Android 7.1.2。仍要安装吗？"});
  // The No concerns Old alone: no install is tried on it, and S1 gets its own without a question.
  EXPECT_EQ(tools->CallLines(), Lines{"adb -s S1 install " + apk});
  const Cells table = test::TableCells(sink->LastLog(), "设备");
  // A header and two rows. With one file the table has no file column, so in Old's row, the last,
  // cell 1 is the result and cell 2 the cause.
  ASSERT_EQ(table.size(), 3u) << sink->LastLog();
  EXPECT_EQ(table[2][1], "失败");
  EXPECT_EQ(table[2][2].rfind("没有安装：该应用需要 Android 8.0", 0), 0u) << sink->LastLog();
}

// A table's cause is the failure's own sentence: why adb did not run, not the list of APKs logged
// before it; the OBB file that was not copied, not the one before it that was.
TEST_F(InstallExecutorTest, ATablesCauseIsTheFailuresOwnSentence) {
  test::TempDir dir;
  const std::string base = dir.WriteFile("notes.apk", "b");
  const std::string split = dir.WriteFile("notes-arm64.apk", "s");
  // Both files are remembered under one package name, so they count as a single install and share
  // a row, with their names joined in its first cell.
  packages->Remember(base, "com.example.notes");
  packages->Remember(split, "com.example.notes");
  // Two OBB files are listed so that a case can fail on the first or on the second, and the cause
  // has to name the right one.
  const std::string manifest = R"({"package_name":"com.a","split_apks":[{"file":"com.a.apk","id":"base"}],
    "expansions":[{"file":"main.obb","install_path":"Android/obb/com.a/main.obb"},
                  {"file":"patch.obb","install_path":"Android/obb/com.a/patch.obb"}]})";
  const std::string xapk = dir.WriteFile(
      "a.xapk", test::BuildZip({{"manifest.json", manifest}, {"com.a.apk", "a"}, {"main.obb", "m"}, {"patch.obb", "p"}}));
  struct Case {
    const char* label;
    std::function<void(test::ScriptedTools&)> script;
    Lines files;
    Lines row;  // the first install's row
  } cases[] = {
      {"the APKs of one app without adb", [](auto& t) { t.Missing("adb *"); }, {base, split, "c.apk"},
       {"notes.apk、notes-arm64.apk", "失败", ToolNotRunText(StartResult::ToolNotFound, "adb")}},
      // The app is there without its data files; the cause is what adb said, never a guess.
      {"the second OBB file not copied",
       [](auto& t) {
         // The aapt answer gives the same package name as the manifest. The APK's own install
         // succeeds, so what fails afterwards is the data files alone.
         t.On("aapt *", "package: name='com.a'").On("adb -s S1 install-multiple *", "Success");
         // The pattern knows the second OBB by a local name ending in 2.obb, while the expected
         // cause gives its place on the device, patch.obb. The last rule lets the first copy
         // succeed.
         t.On("adb -s S1 push *2.obb *", "adb: error: failed to copy\n", 1).On("adb *", "Success");
       },
       {xapk, "c.apk"},
       {"a.xapk", "已安装，但数据文件没有复制",
        "数据文件没能复制到设备：/sdcard/Android/obb/com.a/patch.obb。adb 报告：“adb: error: failed to copy”。"}},
      {"an OBB copy cut by a protocol fault",
       [](auto& t) {
         t.On("aapt *", "package: name='com.a'").On("adb -s S1 install-multiple *", "Success");
         // The first copy fails here, so main.obb is the one named. The expected cause explains
         // the broken connection instead of quoting adb's line in full.
         t.On("adb -s S1 push *1.obb *", "adb: error: protocol fault (couldn't read status): Connection reset by peer", 1);
       },
       {xapk, "c.apk"},
       {"a.xapk", "已安装，但数据文件没有复制",
        "数据文件没能复制到设备：/sdcard/Android/obb/com.a/main.obb。复制过程中与设备的连接中断了（adb 报告 protocol fault）。"}},
      {"no room for an OBB file",
       [](auto& t) {
         t.On("aapt *", "package: name='com.a'").On("adb -s S1 install-multiple *", "Success");
         // adb's line also says "failed to copy", as in the case above that quotes it. The more
         // telling end of the line, about the space, has to decide the cause.
         t.On("adb -s S1 push *1.obb *",
              "adb: error: failed to copy 'x' to '/sdcard/Android/obb/com.a/main.obb': remote No space left on device", 1);
       },
       {xapk, "c.apk"},
       {"a.xapk", "已安装，但数据文件没有复制",
        "数据文件没能复制到设备：/sdcard/Android/obb/com.a/main.obb。设备的存储空间不足（adb 报告 No space left on device）。"}},
  };
  for (const Case& c : cases) {
    tools = std::make_shared<test::ScriptedTools>();
    c.script(*tools);
    // Each case has c.apk as a second install because a single one shows no table. Its own row is
    // not compared, so it needs no answer in the script.
    Run({{kPhone}, c.files});
    const Cells table = test::TableCells(sink->LastLog(), "文件");
    ASSERT_EQ(table.size(), 3u) << c.label << ": " << sink->LastLog();
    EXPECT_EQ(table[1], c.row) << c.label << ": " << sink->LastLog();
  }
}

// A bundle's splits are chosen by the device's ABIs and density as its properties gave them; only a
// device whose properties have not come yet is asked for them.
TEST_F(InstallExecutorTest, ABundlesSplitsFitTheDeviceAsItsPropertiesTell) {
  test::TempDir dir;
  // One base APK with two splits for ABIs and two for densities, so a right choice takes three of
  // the five.
  const std::string bundle = dir.WriteFile(
      "app.apks", test::BuildZip({{"splits/base-master.apk", "b"}, {"splits/base-x86.apk", "x"},
                                  {"splits/base-arm64_v8a.apk", "a"}, {"splits/base-hdpi.apk", "h"},
                                  {"splits/base-xxhdpi.apk", "xx"}}));
  struct Case {
    const char* label;
    TargetDevice device;
    Lines queries;  // the properties asked for, sorted
    std::string installed;
  } cases[] = {
      {"known", {"S1", "Phone", "", 33, "13", {"x86_64", "x86"}, 240}, {}, "splits/base-master.apk、splits/base-x86.apk、splits/base-hdpi.apk"},
      {"not known yet", {"S1", "Phone"},
       {"adb -s S1 shell getprop ro.product.cpu.abilist", "adb -s S1 shell getprop ro.sf.lcd_density"},
       "splits/base-master.apk、splits/base-arm64_v8a.apk、splits/base-xxhdpi.apk"},
  };
  for (const Case& c : cases) {
    tools = std::make_shared<test::ScriptedTools>();
    // These answers matter to the device without properties: arm64-v8a picks its split, and 440 is
    // nearer to xxhdpi (480) than to hdpi (240). The known device has density 240, so hdpi, and
    // since there is no x86_64 split, its second ABI, x86, is used.
    tools->On("adb -s S1 shell getprop ro.product.cpu.abilist", "arm64-v8a")
        .On("adb -s S1 shell getprop ro.sf.lcd_density", "440")
        .On("adb -s S1 install-multiple *", "Success");
    Run({{c.device}, {bundle}});
    Lines calls = tools->CallLines();
    // A device of API level 33 is offered the session first; this one's answer is none, so adb installs.
    std::erase_if(calls, [](const std::string& call) { return call.starts_with("adb -s S1 shell cmd package install-create"); });
    // back and pop_back on an empty vector are undefined, so the test stops here if no call was
    // made.
    ASSERT_FALSE(calls.empty()) << c.label;
    EXPECT_EQ(calls.back().rfind("adb -s S1 install-multiple ", 0), 0u) << c.label;
    // Takes off the install, already checked to be last, so that what remains is the property
    // queries.
    calls.pop_back();
    std::sort(calls.begin(), calls.end());  // in the order the arguments are made
    // For the known device this list is empty: a single getprop call would fail the case.
    EXPECT_EQ(calls, c.queries) << c.label;
    EXPECT_NE(sink->LastLog().find("安装 3 个 APK：" + c.installed + "\n"), std::string::npos) << c.label << ": " << sink->LastLog();
  }
}

}  // namespace
}  // namespace droplet
