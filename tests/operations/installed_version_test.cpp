// The device's version of an app from `dumpsys package`, what the install makes of it, and the
// downgrade question before anything is sent.
#include "operations/installed_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/install_executor.h"
#include "tests/support/fake_tools.h"
#include "tests/support/scripted_tools.h"

namespace droplet {
namespace {

// The package name stands in the resolver table and in the pkg= line too, and two sections are
// headed with it. A parser that took the last match would report 100 and 7.0.0, the system copy's
// version, where the test wants 191 and 8.0.9.
constexpr const char* kInstalled =
    "Activity Resolver Table:\n  Non-Data Actions:\n      android.intent.action.MAIN:\n        1d2 com.tencent.mm/.ui.LauncherUI\n"
    "\nPackages:\n"
    "  Package [com.tencent.mm] (f00d12):\n"
    "    userId=10123\n"
    "    pkg=Package{a1b2 com.tencent.mm}\n"
    "    versionCode=191 minSdk=21 targetSdk=29\n"
    "    versionName=8.0.9\n"
    "    User 0: ceDataInode=4 installed=true hidden=false suspended=false\n"
    "\nHidden system packages:\n"
    "  Package [com.tencent.mm] (c0ffee):\n"
    "    versionCode=100 minSdk=21 targetSdk=29\n"
    "    versionName=7.0.0\n";

// The version code decides whether there is a result. Without a readable code inside the package's
// own section the answer is nullopt, even when a versionName was found, while a missing or "null"
// name still gives a version with an empty name.
TEST(ParseInstalledVersion, ReadsTheFirstSectionOfThePackageOnly) {
  struct Case {
    const char* label;
    std::string text;
    std::optional<InstalledVersion> version;
  } cases[] = {
      {"installed, with its system copy below", kInstalled, InstalledVersion{191, "8.0.9"}},
      {"not installed", "Unable to find package: com.tencent.mm\n", std::nullopt},
      {"nothing printed", "", std::nullopt},
      {"another package whose name begins alike",
       "Packages:\n  Package [com.tencent.mmx] (1):\n    versionCode=5 minSdk=21\n    versionName=1\n", std::nullopt},
      {"several users, CR LF line ends",
       "Packages:\r\n  Package [com.tencent.mm] (1):\r\n    versionCode=192 minSdk=21 targetSdk=30\r\n"
       "    versionName=8.0.10\r\n    User 0: installed=true\r\n    User 10: installed=false\r\n    User 11: installed=true\r\n",
       InstalledVersion{192, "8.0.10"}},
      {"no versionName", "Packages:\n  Package [com.tencent.mm] (1):\n    versionCode=7 minSdk=21\n", InstalledVersion{7, ""}},
      {"versionName null", "Packages:\n  Package [com.tencent.mm] (1):\n    versionCode=7\n    versionName=null\n",
       InstalledVersion{7, ""}},
      {"no versionCode", "Packages:\n  Package [com.tencent.mm] (1):\n    versionName=1.0\n", std::nullopt},
      {"a versionCode that is no number", "Packages:\n  Package [com.tencent.mm] (1):\n    versionCode=x1\n", std::nullopt},
      {"a versionCode outside the section",
       "Packages:\n  Package [com.tencent.mm] (1):\n    userId=1\nQueries:\n    versionCode=3\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInstalledVersion(c.text, "com.tencent.mm"), c.version) << c.label;
}

// The device's code is a number and the APK's is text, as read from the badging. With the APK
// fixed at 192, the installed codes 191, 192 and 193 give an upgrade, a reinstall and a downgrade.
TEST(StepOver, UpgradeSameOrDowngradeByVersionCode) {
  ApkBadging apk;
  apk.versionCode = "192";
  apk.versionName = "8.0.10";
  EXPECT_EQ(StepOver({191, "8.0.9"}, apk).text, "将升级：8.0.9（191）→ 8.0.10（192）");
  EXPECT_EQ(StepOver({192, "8.0.10"}, apk).text, "将重新安装相同版本");
  const VersionStep down = StepOver({193, "8.1"}, apk);
  EXPECT_EQ(down.kind, VersionStep::Kind::Downgrade);
  EXPECT_EQ(down.text, "设备上已安装更高版本 8.1（193），要安装的是较低的 8.0.10（192）。");
  // With no installed name, the word 版本号 takes its place, so the parentheses with the code still
  // have something before them.
  EXPECT_EQ(StepOver({191, ""}, apk).text, "将升级：版本号（191）→ 8.0.10（192）");
  // An APK without a version code can't be compared, so the step is NotKnown although the device's
  // code is there.
  apk.versionCode = "";
  EXPECT_EQ(StepOver({191, "8.0.9"}, apk).kind, VersionStep::Kind::NotKnown);
}

// adb hands the words after "shell" to a shell on the device as one command line. A semicolon
// there would start a second command, and a leading dash would be read as an option of dumpsys, so
// both names must throw before a command exists.
TEST(InstalledPackageCommand, RefusesWhatIsNoPackageName) {
  EXPECT_EQ(InstalledPackageCommand("S1", "com.tencent.mm").args,
            (std::vector<std::string>{"-s", "S1", "shell", "dumpsys", "package", "com.tencent.mm"}));
  EXPECT_THROW(InstalledPackageCommand("S1", "com.x; reboot"), InvalidPackageName);
  EXPECT_THROW(InstalledPackageCommand("S1", "-f"), InvalidPackageName);
}

// Gives the same answer to every question and records what was asked, so a case can fix the user's
// choice beforehand.
class RecordingSink : public OperationSink {
 public:
  explicit RecordingSink(bool answer) : answer_(answer) {}
  void SetCaption(const std::string&) override {}
  // Each text replaces the one before, so the checks see only the final log.
  void SetLog(const std::string& text) override { log = text; }
  void ShowError(const std::string&) override {}
  // The default is recorded but not returned. The answer stays the case's own, and the test can
  // check separately which button was preselected.
  bool AskYesNo(const std::string& text, bool defaultYes) override {
    questions.push_back(text);
    defaults.push_back(defaultYes);
    return answer_;
  }
  std::string log;
  std::vector<std::string> questions;
  std::vector<bool> defaults;

 private:
  bool answer_;
};

// The executor reads the device's version first: a lower one asks before anything is sent.
TEST(VersionBeforeTheInstall, ADowngradeIsAskedFirstAndAnUpgradeNoted) {
  test::TempDir dir;
  // The content is no real APK. The package and version come from the badging remembered for this
  // path below, and the tools have no script for aapt.
  const std::string apk = dir.WriteFile("wechat.apk", "w");
  ApkBadging badging;
  badging.package = "com.tencent.mm";
  badging.versionCode = "191";
  badging.versionName = "8.0.9";
  struct Case {
    const char* label;
    // Goes in after four spaces of indentation, and a value carries its own line break and
    // indentation, so one string makes both property lines.
    std::string installed;  // versionCode=, versionName=
    // Counts only where a question is asked. The last two cases hold false and still install,
    // which shows that nothing waited for a Yes.
    bool answer;
    // Empty means that nothing may be sent once the version has been read.
    std::vector<std::string> after;  // the calls after dumpsys
    std::string question;
    std::string inLog;
  } cases[] = {
      {"a higher one, No", "versionCode=192\n    versionName=8.0.10", false, {},
       "设备上已安装更高版本 8.0.10（192），要安装的是较低的 8.0.9（191）。仍要安装吗？", "没有安装："},
      {"a higher one, Yes", "versionCode=192\n    versionName=8.0.10", true, {"adb -s S1 install -d " + apk},
       "设备上已安装更高版本 8.0.10（192），要安装的是较低的 8.0.9（191）。仍要安装吗？", "安装成功"},
      {"a lower one", "versionCode=190\n    versionName=8.0.8", false, {"adb -s S1 install " + apk}, "",
       "\n将升级：8.0.8（190）→ 8.0.9（191）\n"},
      {"the same", "versionCode=191\n    versionName=8.0.9", false, {"adb -s S1 install " + apk}, "", "\n将重新安装相同版本\n"},
  };
  // Packages, tools and sink are made anew for each case, so calls and questions from one can't
  // count in the next.
  for (const Case& c : cases) {
    auto known = std::make_shared<KnownPackages>();
    known->Remember(apk, "com.tencent.mm", badging);
    auto tools = std::make_shared<test::ScriptedTools>();
    tools->On("adb -s S1 shell dumpsys package com.tencent.mm",
              "Packages:\n  Package [com.tencent.mm] (1):\n    " + c.installed + "\n")
        .On("adb -s S1 install *", "Success");
    auto sink = std::make_shared<RecordingSink>(c.answer);
    OperationContext context;
    context.sink = sink;
    context.packages = known;
    context.codePage = CodePage::Utf8;
    context.tools = tools;
    ExecuteInstall(PlanInstall({{TargetDevice{"S1", "Phone"}}, {apk}}, *known), context);
    std::vector<std::string> expected{"adb -s S1 shell dumpsys package com.tencent.mm"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    // Comparing the whole list checks the order as well: dumpsys comes first, and after a No there
    // is no install call at all.
    EXPECT_EQ(tools->CallLines(), expected) << c.label;
    if (c.question.empty()) {
      EXPECT_TRUE(sink->questions.empty()) << c.label;
    } else {
      EXPECT_EQ(sink->questions, std::vector<std::string>{c.question}) << c.label;
      // One entry, false: the question came once, with No as its default.
      EXPECT_EQ(sink->defaults, std::vector<bool>{false}) << c.label;
    }
    EXPECT_NE(sink->log.find(c.inLog), std::string::npos) << c.label << ": " << sink->log;
  }
}

}  // namespace
}  // namespace droplet
