// The install session over a table of tool answers: the steps it runs, what it makes of each
// answer, the fall back to adb's own install, the progress it tells and a cancel at each step.
#include "operations/install_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "operations/install_executor.h"
#include "tests/support/fake_tools.h"
#include "tests/support/progress_sink.h"
#include "tests/support/scripted_tools.h"

namespace droplet {
namespace {

using Lines = std::vector<std::string>;

using test::ProgressSink;

// Ends after "-S " so that a test can add the total size in bytes for an expected call, or a * for
// a rule.
constexpr const char* kCreate = "adb -s S1 shell cmd package install-create -S ";

// A device that creates session 7.
test::ScriptedTools& Created(test::ScriptedTools& tools) {
  // Returns the tools so that a case can chain its answers for the write and the commit, which
  // have to use the same session 7.
  return tools.On(std::string(kCreate) + "*", "Success: created install session [7]");
}

class InstallSessionTest : public ::testing::Test {
 protected:
  // The default device has API level 29, for which the session is tried first. Tests for other
  // levels or options pass their own.
  void Run(const std::vector<std::string>& files, TargetDevice device = {"S1", "Phone", "", 29}, InstallOptions options = {}) {
    OperationContext context;
    context.sink = sink;
    context.packages = std::make_shared<KnownPackages>();
    context.codePage = CodePage::Utf8;
    context.tools = tools;
    // The token comes from the fixture's one stop source. A stop cannot be taken back, so a test
    // that cancels has to do it in its last run.
    context.cancel = cancel.get_token();
    InstallRequest request{{device}, files};
    request.options = options;
    request.checked = true;
    ExecuteInstall(PlanInstall(request, *context.packages), context);
  }
  // A file of `size` bytes.
  std::string File(const std::string& name, std::size_t size) { return dir.WriteFile(name, std::string(size, 'x')); }

  test::TempDir dir;
  std::shared_ptr<test::ScriptedTools> tools = std::make_shared<test::ScriptedTools>();
  std::shared_ptr<ProgressSink> sink = std::make_shared<ProgressSink>();
  std::stop_source cancel;
};

TEST_F(InstallSessionTest, TheAnswersOfEachStepDecideAndAFailedWriteAbandonsTheSession) {
  struct Case {
    const char* label;
    std::function<void(test::ScriptedTools&)> script;
    Lines steps;  // after the create
    std::string log;  // how the log begins
  } cases[] = {
      {"installed",
       [](auto& t) {
         // The write names the size, the session, a name for the part and "-", which makes the
         // device read the bytes from standard input.
         Created(t)
             .On("adb -s S1 shell cmd package install-write *", "Success: streamed 5 bytes")
             .On("adb -s S1 shell cmd package install-commit 7", "Success");
       },
       {"adb -s S1 shell cmd package install-write -S 5 7 1.apk -", "adb -s S1 shell cmd package install-commit 7"},
       "安装成功：a.apk → Phone\n\nSuccess: created install session [7]\nSuccess: streamed 5 bytes\nSuccess"},
      {"the write refused",
       [](auto& t) {
         // The refusal is scripted without a failing exit code, so the text has to decide. The
         // session exists by now and must be abandoned.
         Created(t)
             .On("adb -s S1 shell cmd package install-write *", "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]");
       },
       {"adb -s S1 shell cmd package install-write -S 5 7 1.apk -", "adb -s S1 shell cmd package install-abandon 7"},
       "安装失败：设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"},
      {"the write said nothing known",
       [](auto& t) {
         // A bare "Success" is not the "Success: streamed" that a write answers with, so it counts
         // as a failure and nothing is committed.
         Created(t)
             .On("adb -s S1 shell cmd package install-write *", "Success");
       },
       {"adb -s S1 shell cmd package install-write -S 5 7 1.apk -", "adb -s S1 shell cmd package install-abandon 7"},
       "安装失败"},
      {"the commit refused",
       [](auto& t) {
         // After a refused commit no abandon is expected, unlike after a refused write.
         Created(t)
             .On("adb -s S1 shell cmd package install-write *", "Success: streamed 5 bytes")
             .On("adb -s S1 shell cmd package install-commit 7", "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]");
       },
       {"adb -s S1 shell cmd package install-write -S 5 7 1.apk -", "adb -s S1 shell cmd package install-commit 7"},
       "安装失败：设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"},
      {"adb failed at the create: no fall back",
       [](auto& t) { t.On(std::string(kCreate) + "*", "error: device offline", 1); },
       {},
       "安装失败"},
      {"a shell without cmd: adb installs",
       [](auto& t) {
         // The create did not fail in adb itself; the device's shell had no such command. That is
         // why adb's own install is tried here but not in the offline case above.
         t.On(std::string(kCreate) + "*", "/system/bin/sh: cmd: not found").On("adb -s S1 install *", "Success");
       },
       {"adb -s S1 install " + std::string("FILE")},
       "安装成功"},
      {"an ID that is no number: adb installs",
       [](auto& t) {
         // The ID would become part of a command line for the device's shell, so brackets with
         // more than digits in them give no session.
         t.On(std::string(kCreate) + "*", "Success: created install session [7;reboot]").On("adb -s S1 install *", "Success");
       },
       {"adb -s S1 install " + std::string("FILE")},
       "安装成功"},
  };
  for (Case& c : cases) {
    tools = std::make_shared<test::ScriptedTools>();
    sink = std::make_shared<ProgressSink>();
    c.script(*tools);
    const std::string apk = File("a.apk", 5);
    Run({apk});
    // Each case starts with the same create, whose size is that of the 5-byte file written just
    // above.
    Lines expected{std::string(kCreate) + "5"};
    for (std::string step : c.steps) {
      // The table is filled before the file's path is known, so a step may end in FILE; its four
      // letters are cut off and the path put there.
      if (step.ends_with("FILE")) step = step.substr(0, step.size() - 4) + apk;
      expected.push_back(step);
    }
    // The whole list is compared, so a commit too many or a missing abandon fails the case.
    EXPECT_EQ(tools->CallLines(), expected) << c.label;
    EXPECT_EQ(sink->log.rfind(c.log, 0), 0u) << c.label << ": " << sink->log;
  }
}

TEST_F(InstallSessionTest, TheOptionsGoOnTheCreateAndTheSplitsAreWrittenInTurn) {
  // The two files differ in size so that their writes can be told apart by the -S value alone,
  // each with its own answer.
  tools->On(std::string(kCreate) + "*", "Success: created install session [12]")
      .On("adb -s S1 shell cmd package install-write -S 3 *", "Success: streamed 3 bytes")
      .On("adb -s S1 shell cmd package install-write -S 4 *", "Success: streamed 4 bytes")
      .On("adb -s S1 shell cmd package install-commit 12", "Success");
  InstallOptions options;
  options.replace = options.allowTestOnly = options.allowDowngrade = options.bypassLowTargetSdk = true;
  // Level 34 is Android 14, the first to know --bypass-low-target-sdk-block.
  Run({File("base.apk", 3), File("split.apk", 4)}, {"S1", "Phone", "", 34}, options);
  // The create gets the sum of both sizes, 3 + 4 = 7, and each write its own. The parts are named
  // 1.apk and 2.apk by their order, not after the files.
  EXPECT_EQ(tools->CallLines(), (Lines{std::string(kCreate) + "7 -r -t -d --bypass-low-target-sdk-block",
                                       "adb -s S1 shell cmd package install-write -S 3 12 1.apk -",
                                       "adb -s S1 shell cmd package install-write -S 4 12 2.apk -",
                                       "adb -s S1 shell cmd package install-commit 12"}));
  EXPECT_EQ(sink->log.rfind("安装成功", 0), 0u) << sink->log;
}

TEST_F(InstallSessionTest, ADeviceBeforeAndroid7GetsAdbsInstall) {
  tools->On("adb -s S1 install *", "Success");
  const std::string apk = File("a.apk", 5);
  // API level 23 is Android 6, whose shell does not have cmd yet. The session is not even tried:
  // the single call is adb's install.
  Run({apk}, {"S1", "Phone", "", 23});
  EXPECT_EQ(tools->CallLines(), Lines{"adb -s S1 install " + apk});
}

TEST_F(InstallSessionTest, ProgressRisesToTheWholeThenTheDeviceInstallsThenTheBarGoes) {
  tools->On(std::string(kCreate) + "*", "Success: created install session [1]")
      .On("adb -s S1 shell cmd package install-write *", "Success: streamed")
      .On("adb -s S1 shell cmd package install-commit 1", "Success");
  // Three full chunks and a short one, so each file is sent in several steps and the last does not
  // fill a chunk.
  const std::size_t size = 3 * kFeedChunkSize + 10;
  Run({File("a.apk", size), File("b.apk", size)});
  const std::vector<InstallProgress>& seen = sink->progress;
  ASSERT_GE(seen.size(), 3u);
  int last = 0;
  bool installing = false;
  // The last update is left out because it is the one that removes the bar, and its values would
  // break the rising order. It is checked after the loop.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
    const InstallProgress& p = seen[i];
    // Equal values are allowed: the step from sending to installing stays at 1000.
    EXPECT_GE(p.permille, last);
    EXPECT_LE(p.permille, 1000);
    EXPECT_LE(p.sent, p.total);
    last = p.permille;
    if (p.phase == InstallProgress::Phase::Installing) installing = true;
    if (p.phase == InstallProgress::Phase::Sending) EXPECT_FALSE(installing) << "sending again after the commit began";
    // The total covers both files from the start, so the bar does not fall back when the second
    // one begins.
    if (p.phase == InstallProgress::Phase::Sending) EXPECT_EQ(p.total, 2 * size);
  }
  EXPECT_TRUE(installing);
  EXPECT_EQ(last, 1000);
  EXPECT_EQ(seen.back().phase, InstallProgress::Phase::Idle);
}

TEST_F(InstallSessionTest, ACancelDuringTheWriteAbandonsTheSessionAndCommitsNothing) {
  tools->On(std::string(kCreate) + "*", "Success: created install session [3]")
      .On("adb -s S1 shell cmd package install-write *", "Success: streamed")
      .On("adb -s S1 shell cmd package install-commit 3", "Success");
  // The stop is requested from inside the progress call, as soon as some bytes are told, so the
  // moment does not depend on timing. The file has four chunks so that there is still something to
  // send then.
  sink->onProgress = [&](const InstallProgress& p) {
    if (p.phase == InstallProgress::Phase::Sending && p.sent > 0) cancel.request_stop();
  };
  Run({File("a.apk", 4 * kFeedChunkSize)});
  // The abandon has to run although the stop is already requested; it must not be cancelled along
  // with the write.
  EXPECT_EQ(tools->CallLines(), (Lines{std::string(kCreate) + std::to_string(4 * kFeedChunkSize),
                                       "adb -s S1 shell cmd package install-write -S " +
                                           std::to_string(4 * kFeedChunkSize) + " 3 1.apk -",
                                       "adb -s S1 shell cmd package install-abandon 3"}));
  EXPECT_EQ(sink->log.rfind(install_session_texts::kCancelled, 0), 0u) << sink->log;
  EXPECT_TRUE(sink->questions.empty());
  // No update may claim that all was sent. The one that clears the bar has a total of 0, and
  // comparing with 1 lets its 0 pass.
  for (const InstallProgress& p : sink->progress) EXPECT_LT(p.sent, p.total == 0 ? 1 : p.total);
}

TEST_F(InstallSessionTest, ACancelOnceTheCommitBeganSaysItCannotStopTheDeviceAndTakesItsAnswer) {
  tools->On(std::string(kCreate) + "*", "Success: created install session [3]")
      .On("adb -s S1 shell cmd package install-write *", "Success: streamed")
      .On("adb -s S1 shell cmd package install-commit 3", "Success");
  sink->onProgress = [&](const InstallProgress& p) {
    if (p.phase == InstallProgress::Phase::Installing) cancel.request_stop();
  };
  Run({File("a.apk", 10)});
  // The commit is the last call: no abandon follows it, because the device already has the order
  // to install.
  EXPECT_EQ(tools->CallLines().back(), "adb -s S1 shell cmd package install-commit 3");
  EXPECT_EQ(sink->log.rfind("安装成功", 0), 0u) << sink->log;
  // Looks through all updates, since the mark comes only after the stop, in a further update of
  // the same phase.
  EXPECT_TRUE(std::any_of(sink->progress.begin(), sink->progress.end(), [](const InstallProgress& p) {
    return p.phase == InstallProgress::Phase::Installing && p.cannotCancel;
  }));
}

TEST(CreatedSessionIdTest, OnlyDigitsInsideTheBracketsMakeAnId) {
  EXPECT_EQ(CreatedSessionId("Success: created install session [1234567]"), "1234567");
  // Line ends before and after the sentence do no harm.
  EXPECT_EQ(CreatedSessionId("\r\nSuccess: created install session [8]\r\n"), "8");
  // In turn: nothing in the brackets, an option behind the digits, a sign, no closing bracket,
  // another answer, and no text. A part that looks like a number is not cut out of the rest.
  for (const char* text : {"Success: created install session []", "Success: created install session [12 -r]",
                           "Success: created install session [-1]", "Success: created install session [12",
                           "Failure [INSTALL_FAILED_INTERNAL_ERROR]", ""}) {
    EXPECT_EQ(CreatedSessionId(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace droplet
