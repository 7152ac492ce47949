// The history of outcomes: each entry's line, and what the installs and uninstalls keep in it and
// add to the log.
#include "operations/operation_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "operations/install_executor.h"
#include "operations/operation_texts.h"
#include "operations/operation_worker.h"
#include "tests/support/progress_sink.h"
#include "tests/support/scripted_tools.h"

namespace droplet {
namespace {

using Lines = std::vector<std::string>;

// The label has full-width parentheses of its own, and the history line adds the serial in a
// second pair. A device without a label, such as kUnlabelled, is shown by its serial alone, with
// no parentheses.
const TargetDevice kPhone{"R58M", "Xiaomi23049RAD8C（Redmi Note 12）"};
const TargetDevice kTablet{"S2", "Tablet"};
const TargetDevice kUnlabelled{"emulator-5554", ""};

// Each case goes through HistoryEntryOf and then HistoryLine, which must give six fields parted by
// tabs. The device field comes from the TargetDevice, not from the row: the first case's row says
// "Phone" and the line shows the phone's full label.
TEST(HistoryLine, TellsTimeFileDeviceOperationResultAndCauseInOneLine) {
  struct Case {
    const char* label;
    TargetDevice device;
    Lines files;
    // The package fills the file field only when there are no files.
    std::string package, operation;
    // A success shows — as its cause even if the row holds text, as the "ignored" case proves. A
    // verdict given as the row's last value replaces the plain 失败.
    OutcomeRow row;
    std::string line;
  } cases[] = {
      {"an install", kPhone, {"/apks/天气.apk"}, "", "安装", {"Phone", "", true, ""},
       "2027-01-04 09:05:03\t/apks/天气.apk\tXiaomi23049RAD8C（Redmi Note 12）（R58M）\t安装\t成功\t—"},
      {"a failure with its cause", kTablet, {"/apks/a.apk"}, "", "安装", {"Tablet", "", false, "设备存储空间不足。"},
       "2027-01-04 09:05:03\t/apks/a.apk\tTablet（S2）\t安装\t失败\t设备存储空间不足。"},
      {"a failure in part", kTablet, {"/x/game.xapk"}, "", "安装",
       {"Tablet", "", false, "adb: error: connection reset", bundle_install_texts::kObbMissingVerdict},
       "2027-01-04 09:05:03\t/x/game.xapk\tTablet（S2）\t安装\t已安装，但数据文件没有复制\tadb: error: connection reset"},
      {"an app's split APKs together", kTablet, {"/a/base.apk", "/a/split.apk"}, "", "安装", {"", "", true, "ignored"},
       "2027-01-04 09:05:03\t/a/base.apk、/a/split.apk\tTablet（S2）\t安装\t成功\t—"},
      {"an uninstall by package, a device by its serial", kUnlabelled, {}, "com.example.a", "卸载", {"", "", true, ""},
       "2027-01-04 09:05:03\tcom.example.a\temulator-5554\t卸载\t成功\t—"},
      {"control characters stay inside their field", kTablet, {"/a/x\ty\nz.apk"}, "", "卸载", {"", "", false, "a\r\x1b"},
       "2027-01-04 09:05:03\t/a/x\\ty\\nz.apk\tTablet（S2）\t卸载\t失败\ta\\r\\x1B"},
  };
  for (const Case& c : cases) {
    HistoryEntry entry = HistoryEntryOf(c.device, c.files, c.package, c.operation, c.row);
    // The entry comes without a time, so a fixed one is set here to make the line predictable.
    entry.time = "2027-01-04 09:05:03";
    EXPECT_EQ(HistoryLine(entry), c.line) << c.label;
  }
  EXPECT_EQ(HistoryHeader(), "时间\t文件\t设备\t操作\t结果\t原因");
}

// Keeps the entries in memory; `problem`, when set, is what each Keep answers.
class RecordingHistory : public OperationHistory {
 public:
  // Locked because installs on several devices may report at the same time. The entry is stored
  // even when a problem is returned, so a test can check both; an empty return means that it was
  // kept.
  std::string Keep(HistoryEntry entry) override {
    std::lock_guard lock(mutex);
    entries.push_back(std::move(entry));
    return problem;
  }
  std::string KeptText() const override { return "结果已记入操作记录：/data/操作记录.txt"; }
  // The entries have no time here, so the lines sort by file and then by device: a.apk on Tablet,
  // a.apk on Xiaomi, then b.apk.
  Lines Sorted() {
    std::lock_guard lock(mutex);
    std::vector<std::string> lines;
    for (const HistoryEntry& entry : entries) lines.push_back(HistoryLine(entry));
    std::sort(lines.begin(), lines.end());  // the devices finish in any order
    return lines;
  }
  std::mutex mutex;
  std::vector<HistoryEntry> entries;
  std::string problem;
};

class OperationHistoryTest : public ::testing::Test {
 protected:
  // Tools, sink and history are shared by all runs of a test, but the known packages are new each
  // time, so no run can lean on a package name found by an earlier one.
  OperationContext Context() {
    OperationContext context;
    context.sink = sink;
    context.packages = std::make_shared<KnownPackages>();
    context.codePage = CodePage::Utf8;
    context.tools = tools;
    context.history = history;
    return context;
  }
  // Calls the worker directly, without a queue, so the tests read the history and the log as soon
  // as this returns.
  void Run(const PendingOperation& operation) { OperationWorker(operation, Context()); }
  std::string Log() {
    std::lock_guard lock(sink->mutex);
    return sink->log;
  }

  std::shared_ptr<test::ScriptedTools> tools = std::make_shared<test::ScriptedTools>();
  std::shared_ptr<test::ProgressSink> sink = std::make_shared<test::ProgressSink>();
  std::shared_ptr<RecordingHistory> history = std::make_shared<RecordingHistory>();
};

// Two files on two devices make four entries, one for each pair, though the log names the history
// file just once.
TEST_F(OperationHistoryTest, EveryInstallOfABatchIsKeptAndTheLogNamesTheFileAtItsEnd) {
  // Only b.apk on the tablet may get this failure; the other three installs fall to the wildcard.
  // The expected cause is the sentence for the code, followed by the code in parentheses.
  tools->On("adb -s S2 install b.apk", "adb: failed to install: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]", 1)
      .On("adb *", "Success");
  Run(InstallRequest{{kPhone, kTablet}, {"a.apk", "b.apk"}});
  EXPECT_EQ(history->Sorted(), (Lines{"\ta.apk\tTablet（S2）\t安装\t成功\t—",
                                     "\ta.apk\tXiaomi23049RAD8C（Redmi Note 12）（R58M）\t安装\t成功\t—",
                                     "\tb.apk\tTablet（S2）\t安装\t失败\t设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）",
                                     "\tb.apk\tXiaomi23049RAD8C（Redmi Note 12）（R58M）\t安装\t成功\t—"}));
  // The part's last line, below the table and the installs' own parts.
  EXPECT_TRUE(Log().ends_with("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n\n结果已记入操作记录：/data/操作记录.txt")) << Log();

  // Several files on one device: the same line at the end of its part.
  history->entries.clear();
  Run(InstallRequest{{kTablet}, {"a.apk", "c.apk"}});
  // The entries were cleared before this run, so 2 counts only a.apk and c.apk.
  EXPECT_EQ(history->entries.size(), 2u);
  EXPECT_TRUE(Log().ends_with("\n\n结果已记入操作记录：/data/操作记录.txt")) << Log();
}

// Each operation runs twice, first with a history that keeps the entry and then with one that
// reports a problem. Only the second run may add to the log.
TEST_F(OperationHistoryTest, OneOperationIsKeptWithoutALineInTheLogUnlessItCouldNotBe) {
  tools->On("adb -s S2 install a.apk", "Success").On("adb -s S2 uninstall com.example.a", "Success");
  const struct {
    const char* label;
    PendingOperation operation;
    std::string line;
  } cases[] = {
      {"an install", InstallRequest{{kTablet}, {"a.apk"}}, "\ta.apk\tTablet（S2）\t安装\t成功\t—"},
      {"an uninstall asked for a file", UninstallOperation{kTablet, "com.example.a", {"/apks/a.apk"}},
       "\t/apks/a.apk\tTablet（S2）\t卸载\t成功\t—"},
      {"an uninstall of a package", UninstallOperation{kTablet, "com.example.a"},
       "\tcom.example.a\tTablet（S2）\t卸载\t成功\t—"},
  };
  for (const auto& c : cases) {
    history->entries.clear();
    // The case before left its problem set, and without this reset the first run would log it.
    history->problem.clear();
    Run(c.operation);
    EXPECT_EQ(history->Sorted(), Lines{c.line}) << c.label;
    // The log must stop at the tool's own output, so even the line naming the history file would
    // fail this.
    EXPECT_TRUE(Log().ends_with("Success")) << c.label << ": " << Log();

    history->entries.clear();
    history->problem = "操作记录没有写入“/data/操作记录.txt”。";
    Run(c.operation);
    EXPECT_TRUE(Log().ends_with("Success\n\n操作记录没有写入“/data/操作记录.txt”。")) << c.label << ": " << Log();
  }
}

// The packages come from aapt's answers for the two files. The second uninstall fails, so one run
// covers both results and both attempts to keep them.
TEST_F(OperationHistoryTest, AnUninstallOfSeveralFilesKeepsEachAndSaysAFailureToKeepThemOnce) {
  tools->On("adb -s S2 uninstall com.example.a", "Success")
      .On("aapt d badging /apks/a.apk", "package: name='com.example.a' versionCode='1'")
      .On("aapt d badging /apks/b.apk", "package: name='com.example.b' versionCode='1'")
      .On("adb -s S2 uninstall com.example.b", "Failure [DELETE_FAILED_INTERNAL_ERROR]", 1);
  history->problem = "操作记录没有写入“/data/操作记录.txt”。";
  Run(UninstallFilesOperation{kTablet, {"/apks/a.apk", "/apks/b.apk"}});
  // Stops the test here if an entry is missing, since the lines below index both.
  ASSERT_EQ(history->entries.size(), 2u);
  // Read in the order of keeping, without sorting: the files of one device must be recorded in the
  // order requested.
  EXPECT_EQ(history->entries[0].file, "/apks/a.apk");
  EXPECT_EQ(history->entries[0].result, "成功");
  EXPECT_EQ(history->entries[1].file, "/apks/b.apk");
  EXPECT_EQ(history->entries[1].result, "失败");
  EXPECT_FALSE(history->entries[1].cause.empty());
  const std::string log = Log();
  EXPECT_TRUE(log.ends_with("\n\n操作记录没有写入“/data/操作记录.txt”。")) << log;
  // The first and the last place found are the same only if the text occurs once. Both would also
  // agree if it were absent, which the check above rules out.
  EXPECT_EQ(log.find("操作记录没有写入"), log.rfind("操作记录没有写入")) << "said once";
}

}  // namespace
}  // namespace droplet
