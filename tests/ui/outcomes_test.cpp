// What an install or uninstall came to, as the user meets it in the dialog over the fake tools: the
// verdict first in the log with the tool's output after it, the remedies' questions and what each
// answer runs, and the check before an install.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/tools/zip/zip_builder.h"
#include "tests/ui/recording_view.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;

// Drives CDropletDlg over a RecordingView, with scripted replies in place of adb and aapt, and
// compares the questions asked, the adb commands run and the log with what is expected. A test
// lays down its replies, then Open starts the dialog and drops the APK, Install clicks the button,
// and Settle waits for the background work before anything is read. Scripts have two kinds of line
// break: an escaped one belongs to the tool's output, while a real one begins the next script
// step, such as exit 1.
constexpr const char* kBadging =
    "out package: name='com.example.notes' versionCode='7' versionName='1.0'\\nsdkVersion:'21'\\n"
    "application-label:'Notes'\\nnative-code: 'arm64-v8a'\\n";

// One dialog over one device, "S1", with the given properties, and an inspected APK.
class Outcomes : public ::testing::Test {
 protected:
  // The view closes while dialog_ still exists, because a destructor's body runs before the
  // members are destroyed.
  ~Outcomes() override { view_.Close(); }
  void Open(const std::string& properties = "[ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n",
            const std::string& badging = kBadging) {
    // The replies have to be in place before OnInitDialog and OnDropFiles, which set the device
    // queries and the inspection going.
    tools_.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\n");
    tools_.On("adb", "-s S1 shell getprop", "out " + properties);
    tools_.On("aapt", "d badging *", badging);
    dialog_ = std::make_unique<CDropletDlg>(view_, ScriptedDeviceOptions());
    dialog_->OnInitDialog();
    dialog_->OnDropFiles(apk_);
    Settle();
  }
  void Install() {
    view_.SetPathText(apk_);
    dialog_->OnInstallClicked();
    Settle();
  }
  // A failed assertion here leaves Settle but not the test that called it, so the checks that
  // follow still run.
  void Settle() { ASSERT_TRUE(Settled(*dialog_, 300s)); }  // a bound, not a speed goal
  // The adb calls after the device queries.
  std::vector<Args> Operations() {
    std::vector<Args> calls;
    for (const Args& call : tools_.Calls("adb")) {
      // A call such as devices has fewer than three arguments, hence the size test before call[2].
      // The whole word is compared, so install-multiple is left out and the bundle test filters
      // for it itself.
      if (call.size() > 2 && (call[2] == "install" || call[2] == "uninstall")) calls.push_back(call);
    }
    return calls;
  }
  std::vector<std::string> QuestionTexts() {
    // Questions pile up over the life of the view, so a test that installs twice finds those of
    // the first install at the front.
    std::vector<std::string> texts;
    for (const auto& question : view_.Questions()) texts.push_back(question.text);
    return texts;
  }

  // The order matters: dir_ must exist before apk_, which is written into it. Destruction runs
  // backwards, so the dialog goes before the view it was given, and both go before the folder and
  // the fake tools.
  FakeTools tools_;
  TempDir dir_;
  const std::string apk_ = dir_.WriteFile("notes.apk", "zip");
  RecordingView view_;
  std::unique_ptr<CDropletDlg> dialog_;
};

TEST_F(Outcomes, EachKindOfVerdictComesFirstAndTheWholeOutputAfterIt) {
  struct Case {
    std::string script;
    std::string verdict;  // the log's first line
    std::string raw;      // what follows the blank line
  } cases[] = {
      {"out Performing Streamed Install\\r\\nSuccess\\r\\n", "安装成功：“Notes”（com.example.notes）1.0 → AcmeX1",
       "Performing Streamed Install\r\nSuccess"},
      {"out adb: failed to install x: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\\n\nexit 1",
       "安装失败：设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）",
       "adb: failed to install x: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]"},
      {"err error: device offline\\n\nexit 1", "安装失败：设备处于离线状态（offline）。", "error: device offline"},
      {"out Performing Streamed Install\\n\nexit 1", "安装失败：安装过程中与设备的连接中断了。",
       "Performing Streamed Install"},
      {"out what is this\\n\nexit 3", "安装失败：没有收到 adb 的成功回复（adb 的退出码为 3）。", "what is this"},
  };
  for (const Case& c : cases) {
    FakeTools tools;  // a fresh set of rules for each case
    tools.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\n");
    tools.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools.On("aapt", "d badging *", kBadging);
    tools.On("adb", "-s S1 install *", c.script);
    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    const ClosesFirst closing(view);
    dialog.OnInitDialog();
    dialog.OnDropFiles(apk_);
    view.SetPathText(apk_);
    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, 300s));
    const std::string log = view.LatestLog();
    EXPECT_EQ(log.substr(0, log.find('\n')), c.verdict) << log;
    const std::size_t blank = log.find("\n\n");
    ASSERT_NE(blank, std::string::npos) << log;
    EXPECT_EQ(log.substr(blank + 2), c.raw) << log;
    EXPECT_TRUE(view.Questions().empty()) << log;
  }
}

// One failure code with one answer to its question. The parameters are built before a fixture and
// its temporary folder exist, so operations holds the word APK where the path belongs and the test
// fills it in. Empty operations mean that the answer runs nothing more.
struct RemedyCase {
  const char* name;
  std::string code;
  bool yes;
  std::string question;
  bool defaultYes;
  std::vector<Args> operations;  // every install and uninstall after the first, in order
  std::string logBegins;
};

class Remedies : public Outcomes, public ::testing::WithParamInterface<RemedyCase> {};

TEST_P(Remedies, QuestionAndWhatEachAnswerRuns) {
  const RemedyCase& c = GetParam();
  tools_.On("adb", "-s S1 install " + apk_, "out adb: failed to install: Failure [" + c.code + ": detail]\\n\nexit 1");
  tools_.On("adb", "-s S1 *", "out Success\\n");
  Open();
  view_.Answer({c.yes});
  Install();
  ASSERT_EQ(view_.Questions().size(), 1u);
  EXPECT_EQ(view_.Questions()[0].text, c.question);
  EXPECT_EQ(view_.Questions()[0].defaultYes, c.defaultYes);
  std::vector<Args> expected = {{"-s", "S1", "install", apk_}};
  for (Args call : c.operations) {
    for (std::string& arg : call) {
      if (arg == "APK") arg = apk_;
    }
    expected.push_back(call);
  }
  EXPECT_EQ(Operations(), expected);
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind(c.logBegins, 0), 0u) << log;
}

// Yes is the default except for the remedy that uninstalls first and so loses the app's data. The
// lambda makes name the last part of the test's name, so names must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Dialog, Remedies,
    ::testing::Values(
        RemedyCase{"Downgrade", "INSTALL_FAILED_VERSION_DOWNGRADE", true, "设备上已安装更高版本。允许降级安装？（保留应用数据）",
                   true, {{"-s", "S1", "install", "-d", "APK"}}, "安装成功："},
        RemedyCase{"DowngradeNo", "INSTALL_FAILED_VERSION_DOWNGRADE", false,
                   "设备上已安装更高版本。允许降级安装？（保留应用数据）", true, {}, "安装失败："},
        RemedyCase{"Replace", "INSTALL_FAILED_ALREADY_EXISTS", true, "设备上已经安装了这个应用。覆盖安装？（保留应用数据）",
                   true, {{"-s", "S1", "install", "-r", "APK"}}, "安装成功："},
        RemedyCase{"TestOnly", "INSTALL_FAILED_TEST_ONLY", true, "这是仅供测试的安装包。允许安装测试包？", true,
                   {{"-s", "S1", "install", "-t", "APK"}}, "安装成功："},
        RemedyCase{"OldTarget", "INSTALL_FAILED_DEPRECATED_SDK_VERSION", true,
                   "应用的目标 SDK 太旧，设备拒绝安装。绕过这项限制安装？", true,
                   {{"-s", "S1", "install", "--bypass-low-target-sdk-block", "APK"}}, "安装成功："},
        RemedyCase{"Signature", "INSTALL_FAILED_UPDATE_INCOMPATIBLE", true,
                   "先卸载设备上的旧版本再安装？卸载会删除该应用在设备上的全部数据。", false,
                   {{"-s", "S1", "uninstall", "com.example.notes"}, {"-s", "S1", "install", "APK"}},
                   // the fake answers the same install alike: its own verdict, and no second question
                   "安装失败：设备上已安装的版本与这个安装包的签名不同"},
        RemedyCase{"SignatureNo", "INSTALL_FAILED_UPDATE_INCOMPATIBLE", false,
                   "先卸载设备上的旧版本再安装？卸载会删除该应用在设备上的全部数据。", false, {}, "安装失败："}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Outcomes, ARetryThatFailsAgainGetsItsOwnVerdictAndNoSecondQuestion) {
  tools_.On("adb", "-s S1 install *", "out Failure [INSTALL_FAILED_VERSION_DOWNGRADE]\\n\nexit 1");
  Open();
  view_.Answer({true, true});
  Install();
  EXPECT_EQ(Operations(), (std::vector<Args>{{"-s", "S1", "install", apk_}, {"-s", "S1", "install", "-d", apk_}}));
  EXPECT_EQ(view_.Questions().size(), 1u);
  EXPECT_EQ(view_.LatestLog().rfind("安装失败：设备上已安装更高版本", 0), 0u) << view_.LatestLog();
}

// A bundle goes through install-multiple with the same verdicts and remedies as an APK.
TEST_F(Outcomes, ABundleGetsTheVerdictsAndRemediesOfAnApk) {
  tools_.On("adb", "-s S1 shell getprop ro.product.cpu.abilist", "out arm64-v8a\\n");
  tools_.On("adb", "-s S1 shell getprop ro.sf.lcd_density", "out 420\\n");
  tools_.On("adb", "-s S1 install-multiple -d *", "out Success\\n");
  tools_.On("adb", "-s S1 install-multiple *", "out adb: failed to finalize session\\nFailure [INSTALL_FAILED_VERSION_DOWNGRADE]\\n\nexit 1");
  const std::string bundle =
      dir_.WriteFile("notes.apks", BuildZip({{"splits/base-master.apk", "b"}, {"splits/base-arm64_v8a.apk", "a"}}));
  Open();
  view_.Answer({true});
  view_.SetPathText(bundle);
  dialog_->OnInstallClicked();
  Settle();

  ASSERT_EQ(QuestionTexts(), Args{"设备上已安装更高版本。允许降级安装？（保留应用数据）"});
  std::vector<Args> installs;
  for (const Args& call : tools_.Calls("adb")) {
    if (call.size() > 2 && call[2] == "install-multiple") installs.push_back(call);
  }
  ASSERT_EQ(installs.size(), 2u);
  EXPECT_EQ(installs[0].size(), 5u);  // -s S1 install-multiple BASE ARM64
  ASSERT_EQ(installs[1].size(), 6u);
  EXPECT_EQ(installs[1][3], "-d");
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind("安装成功：", 0), 0u) << log;
  EXPECT_NE(log.find("\n\n安装 2 个 APK：splits/base-master.apk、splits/base-arm64_v8a.apk\n"), std::string::npos) << log;
}

// adb repeats the path it was given: a code in the file's name is none of the device's, whose own
// code is explained (and no remedy of the name's code is offered).
TEST_F(Outcomes, ACodeInTheFileNameDecidesNothing) {
  const std::string hostile = dir_.WriteFile("Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE].apk", "zip");
  std::string repeated;  // the path in the fake's script language
  for (const char c : hostile) repeated += c == '\\' ? std::string("\\\\") : std::string(1, c);
  tools_.On("adb", "-s S1 install *",
            "out adb: failed to install " + repeated + ": Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\\n\nexit 1");
  Open();
  view_.SetPathText(hostile);
  dialog_->OnInstallClicked();
  Settle();
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind("安装失败：设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）", 0), 0u) << log;
  EXPECT_TRUE(view_.Questions().empty()) << log;
  EXPECT_EQ(Operations(), (std::vector<Args>{{"-s", "S1", "install", hostile}}));
}

TEST_F(Outcomes, XiaomisUsbInstallSwitchIsNamed) {
  tools_.On("adb", "-s S1 install *", "out adb: failed to install: Failure [INSTALL_FAILED_USER_RESTRICTED: Install canceled by user]\\n\nexit 1");
  Open("[ro.product.manufacturer]: [Xiaomi]\\n[ro.product.model]: [Redmi Note 12]\\n");
  Install();
  const std::string log = view_.LatestLog();
  EXPECT_EQ(log.rfind("安装失败：设备不允许通过 USB 安装应用。（INSTALL_FAILED_USER_RESTRICTED）", 0), 0u) << log;
  EXPECT_NE(log.find("“USB安装”"), std::string::npos) << log;
  EXPECT_LT(log.find("USB安装"), log.find("\n\n")) << "the hint belongs to the verdict, before the raw output";
}

TEST_F(Outcomes, CheckBeforeTheInstallAsksWithNoAsTheDefault) {
  const std::string oldPhone = "[ro.build.version.sdk]: [25]\\n[ro.build.version.release]: [7.1.2]\\n"
                               "[ro.product.cpu.abilist]: [arm64-v8a,armeabi-v7a]\\n";
  tools_.On("adb", "-s S1 install *", "out Success\\n");
  Open(oldPhone, "out package: name='com.example.notes'\\nsdkVersion:'26'\\nnative-code: 'x86'\\n");
  view_.Answer({false});
  Install();
  ASSERT_EQ(view_.Questions().size(), 1u);
  EXPECT_EQ(view_.Questions()[0].text, "该应用需要 Android 8.0 或更高版本，设备为 Android 7.1.2。仍要安装吗？");
  EXPECT_FALSE(view_.Questions()[0].defaultYes);
  EXPECT_TRUE(Operations().empty()) << "No runs nothing";
  EXPECT_EQ(view_.LatestLog().rfind("没有安装：该应用需要 Android 8.0", 0), 0u) << view_.LatestLog();

  // Yes to both questions: the install runs.
  view_.Answer({true, true});
  Install();
  EXPECT_EQ(QuestionTexts().size(), 3u);
  EXPECT_EQ(QuestionTexts()[2],
            "该应用只含 x86 的原生代码，设备的处理器支持 arm64-v8a、armeabi-v7a，应用可能无法安装或运行。仍要安装吗？");
  EXPECT_EQ(Operations(), (std::vector<Args>{{"-s", "S1", "install", apk_}}));
}

}  // namespace
}  // namespace droplet::test
