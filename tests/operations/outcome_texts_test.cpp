// What the log says about an install or uninstall, and the explanation table behind it.
#include "operations/outcome_texts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "operations/failure_texts.h"

namespace droplet {
namespace {

using Kind = Verdict::Kind;

// The install texts read the apk fields, and the uninstall texts read package and label. Label
// stays empty here, so an uninstall names the bare package until a test sets it. The default maker
// is one that has hints of its own, which matters to each test that compares a whole failure text.
OutcomeSubject Subject(const std::string& manufacturer = "Xiaomi") {
  OutcomeSubject subject;
  subject.apk.label = "便签";
  subject.apk.package = "com.example.notes";
  subject.apk.versionName = "2.1.0";
  subject.apkFileName = "notes.apk";
  subject.package = "com.example.notes";
  subject.deviceLabel = "XiaomiRedmi Note 12";
  subject.manufacturer = manufacturer;
  return subject;
}

Verdict Failure(const std::string& code) { return Verdict{Kind::Failure, code}; }

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(VerdictText, SuccessNamesTheAppAndTheDevice) {
  const Verdict success{Kind::Success};
  EXPECT_EQ(VerdictText(success, OperationMode::Install, Subject()),
            "安装成功：“便签”（com.example.notes）2.1.0 → XiaomiRedmi Note 12");
  EXPECT_EQ(VerdictText(success, OperationMode::Uninstall, Subject()), "卸载成功：com.example.notes → XiaomiRedmi Note 12");
  // The subject's own label is separate from apk.label: the uninstall line above ignored the
  // latter, though it was set. The uninstall line also carries no version, even with
  // apk.versionName filled in.
  OutcomeSubject labelled = Subject();
  labelled.label = "便签";
  EXPECT_EQ(VerdictText(success, OperationMode::Uninstall, labelled),
            "卸载成功：“便签”（com.example.notes） → XiaomiRedmi Note 12");
  // Without a label the package takes its place and loses the parentheses that otherwise set it
  // apart from the name.
  OutcomeSubject unlabelled = Subject();
  unlabelled.apk.label.clear();
  EXPECT_EQ(VerdictText(success, OperationMode::Install, unlabelled),
            "安装成功：com.example.notes 2.1.0 → XiaomiRedmi Note 12");
  // With nothing known from the APK, an install falls back to the file name. The subject's package
  // is still set, but the install line does not use it.
  OutcomeSubject uninspected = Subject();
  uninspected.apk = {};
  EXPECT_EQ(VerdictText(success, OperationMode::Install, uninspected), "安装成功：notes.apk → XiaomiRedmi Note 12");
}

// The app is on the device, its data files are not: neither a success nor a failure of the install.
TEST(VerdictText, AnAppWithoutItsDataFilesHasAVerdictOfItsOwn) {
  // The first line names app, version and device in the same form as a success. The cause and the
  // remedy are the caller's own words, each put on a line of its own behind its heading.
  EXPECT_EQ(ObbMissingText(Subject(), "数据文件没能复制到设备：/sdcard/x.obb。设备的存储空间不足。", "清理后重新安装。"),
            "已安装，但数据文件没有复制：“便签”（com.example.notes）2.1.0 → XiaomiRedmi Note 12\n"
            "原因：数据文件没能复制到设备：/sdcard/x.obb。设备的存储空间不足。\n解决办法：清理后重新安装。");
}

TEST(VerdictText, FailuresSayTheCauseTheRemedyAndTheCode) {
  // The whole text can be compared because this code draws no maker's hint, even for the default
  // Xiaomi subject; a hint would add another line.
  const std::string text = VerdictText(Failure("INSTALL_FAILED_VERSION_DOWNGRADE"), OperationMode::Install, Subject());
  EXPECT_EQ(text,
            "安装失败：设备上已安装更高版本，不能装回旧版本。（INSTALL_FAILED_VERSION_DOWNGRADE）\n"
            "解决办法：允许降级安装（保留数据），或先卸载设备上的版本。");

  // Verdicts are filled by position: after the kind and the code, the fourth value is the adb
  // problem and the fifth the exit state with its number. The empty strings only hold places, so a
  // change in the order of Verdict's members must be followed here.
  struct Case {
    const char* name;
    Verdict verdict;
    OperationMode mode;
    std::string begins;
    // A fragment that may stand anywhere in the text, so that the rest of the wording can change
    // without breaking the case.
    std::string holds;
  } cases[] = {
      {"uninstall code", Failure("DELETE_FAILED_DEVICE_POLICY_MANAGER"), OperationMode::Uninstall, "卸载失败：",
       "设备管理应用"},
      {"not installed for a user", Failure("not installed for 10"), OperationMode::Uninstall, "卸载失败：",
       "没有安装"},
      {"unknown code by name", Failure("INSTALL_FAILED_SOMETHING_NEW"), OperationMode::Install, "安装失败：",
       "INSTALL_FAILED_SOMETHING_NEW"},
      {"no code", Failure(""), OperationMode::Install, "安装失败：", "没有给出错误代码"},
      {"adb error", Verdict{Kind::AdbError, "", "", AdbProblem::ServerVersionMismatch}, OperationMode::Install,
       "安装失败：", "手机助手"},
      {"unknown with its exit code", Verdict{Kind::Unknown, "", "", AdbProblem::None, {ExitState::Exited, 1}},
       OperationMode::Install, "安装失败：", "退出码为 1"},
      {"unknown uninstall", Verdict{Kind::Unknown}, OperationMode::Uninstall, "卸载失败：", "原始输出"},
  };
  for (const Case& c : cases) {
    const std::string text = VerdictText(c.verdict, c.mode, Subject());
    EXPECT_TRUE(StartsWith(text, c.begins)) << c.name << ": " << text;
    EXPECT_NE(text.find(c.holds), std::string::npos) << c.name << ": " << text;
    // The remedy must begin a new line for each kind of failure, including codes that have no
    // explanation of their own.
    EXPECT_NE(text.find("\n解决办法："), std::string::npos) << c.name << ": " << text;
  }
}

// A tool that Droplet ended: never a success, the reason, and what to check before a retry.
TEST(VerdictText, AToolThatWasEndedLeavesTheOutcomeNotKnown) {
  using namespace std::chrono_literals;
  // Only ToolCut::Bound reports a time, so the other reasons leave the bound at zero.
  const auto cut = [](ToolCut why, std::chrono::milliseconds bound = {}) {
    Verdict verdict{Kind::CutOff};
    verdict.cut = why;
    verdict.bound = bound;
    return verdict;
  };
  // The bound is held in milliseconds, yet 30min is worded in minutes. The case of 1500ms below is
  // worded as 2 seconds: a part of a second is not cut off, which would claim a shorter wait than
  // there was.
  EXPECT_EQ(VerdictText(cut(ToolCut::Bound, 30min), OperationMode::Install, Subject()),
            "安装失败：adb 运行超过 30 分钟仍未结束，已被本程序终止，安装结果未知。\n"
            "解决办法：在设备上查看应用是否已安装；如果没有，请检查设备是否还在响应（必要时重新连接设备），然后重试。");
  struct Case {
    Verdict verdict;
    OperationMode mode;
    std::string cause;  // the first line, without "安装失败：" or "卸载失败："
  } cases[] = {
      {cut(ToolCut::Bound, 1500ms), OperationMode::Uninstall, "adb 运行超过 2 秒仍未结束，已被本程序终止，卸载结果未知。"},
      {cut(ToolCut::OutputLimit), OperationMode::Install,
       "adb 的输出超过 64 MiB，本程序已停止读取并终止了 adb，安装结果未知。"},
      {cut(ToolCut::OutputLimit), OperationMode::Uninstall,
       "adb 的输出超过 64 MiB，本程序已停止读取并终止了 adb，卸载结果未知。"},
      {cut(ToolCut::Stop), OperationMode::Install, "设备已断开，本程序终止了 adb，安装结果未知。"},
  };
  for (const Case& c : cases) {
    const std::string text = VerdictText(c.verdict, c.mode, Subject());
    EXPECT_TRUE(StartsWith(text, c.mode == OperationMode::Install ? "安装失败：" : "卸载失败：")) << text;
    // ExplainVerdict gives the cause without the heading that VerdictText puts before it, so the
    // two are checked separately.
    EXPECT_EQ(ExplainVerdict(c.verdict, c.mode, Subject()).cause, c.cause) << text;
    // The fragment stops before the word that depends on the operation, so one check serves both
    // modes.
    EXPECT_NE(text.find("\n解决办法：在设备上查看应用是否已"), std::string::npos) << text;
    EXPECT_EQ(text.find("成功"), std::string::npos) << text;
  }
}

// A hint depends on the code and the maker together: Samsung gets none for a code that has one on
// Xiaomi, and Xiaomi gets none for a downgrade. POCO and Redmi are recognised as makers' names
// too.
TEST(VerdictText, MakersHintsForTheirOwnSwitches) {
  struct Case {
    std::string code;
    std::string manufacturer;
    std::string hint;  // empty: no hint
  } cases[] = {
      {"INSTALL_FAILED_USER_RESTRICTED", "Xiaomi", "“USB安装”"},
      {"INSTALL_FAILED_ABORTED", "POCO", "“USB调试(安全设置)”"},
      {"INSTALL_FAILED_VERIFICATION_FAILURE", "Redmi", "USB安装"},
      {"INSTALL_FAILED_USER_RESTRICTED", "vivo", "权限监控"},
      {"INSTALL_FAILED_ABORTED", "OnePlus", "账号密码"},
      {"INSTALL_FAILED_ABORTED", "HONOR", "纯净模式"},
      {"INSTALL_FAILED_USER_RESTRICTED", "samsung", ""},
      {"INSTALL_FAILED_VERSION_DOWNGRADE", "Xiaomi", ""},
  };
  for (const Case& c : cases) {
    const std::string text = VerdictText(Failure(c.code), OperationMode::Install, Subject(c.manufacturer));
    const std::string hint = VendorHint(c.code, c.manufacturer);
    // An empty fragment would be found in any string, so "no hint" needs a comparison of its own.
    if (c.hint.empty()) {
      EXPECT_EQ(hint, "") << c.code << " " << c.manufacturer;
    } else {
      EXPECT_NE(hint.find(c.hint), std::string::npos) << c.code << " " << c.manufacturer << ": " << hint;
      // VerdictText has to add the same hint by itself, on a new line, from the manufacturer in
      // the subject.
      EXPECT_NE(text.find("\n" + hint), std::string::npos) << text;
    }
  }
}

TEST(ExplanationTable, KnowsTheCommonCodesAndEveryAdbProblem) {
  for (const char* code : {
           "INSTALL_FAILED_ALREADY_EXISTS", "INSTALL_FAILED_INVALID_APK", "INSTALL_FAILED_INVALID_URI",
           "INSTALL_FAILED_INSUFFICIENT_STORAGE", "INSTALL_FAILED_DUPLICATE_PACKAGE",
           "INSTALL_FAILED_UPDATE_INCOMPATIBLE", "INSTALL_FAILED_SHARED_USER_INCOMPATIBLE",
           "INSTALL_FAILED_MISSING_SHARED_LIBRARY", "INSTALL_FAILED_OLDER_SDK", "INSTALL_FAILED_NEWER_SDK",
           "INSTALL_FAILED_TEST_ONLY", "INSTALL_FAILED_CPU_ABI_INCOMPATIBLE", "INSTALL_FAILED_NO_MATCHING_ABIS",
           "INSTALL_FAILED_VERSION_DOWNGRADE", "INSTALL_FAILED_PERMISSION_MODEL_DOWNGRADE",
           "INSTALL_FAILED_MISSING_SPLIT", "INSTALL_FAILED_DEPRECATED_SDK_VERSION",
           "INSTALL_FAILED_VERIFICATION_FAILURE", "INSTALL_FAILED_USER_RESTRICTED", "INSTALL_FAILED_ABORTED",
           "INSTALL_FAILED_INTERNAL_ERROR", "INSTALL_CANCELED_BY_USER", "INSTALL_PARSE_FAILED_NOT_APK",
           "INSTALL_PARSE_FAILED_BAD_MANIFEST", "INSTALL_PARSE_FAILED_NO_CERTIFICATES",
           "INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES", "INSTALL_PARSE_FAILED_CERTIFICATE_ENCODING",
           "DELETE_FAILED_INTERNAL_ERROR", "DELETE_FAILED_DEVICE_POLICY_MANAGER", "DELETE_FAILED_USER_RESTRICTED",
           "not installed for 0"}) {
    const Explanation* text = ExplainFailureCode(code);
    // A null pointer means that the table has no entry. The assertion ends the test here because
    // the next line dereferences the pointer.
    ASSERT_NE(text, nullptr) << code;
    EXPECT_FALSE(text->cause.empty() || text->remedy.empty()) << code;
  }
  // The beginning of a known code is not enough to match, and "not installed" needs the user that
  // follows it.
  EXPECT_EQ(ExplainFailureCode("INSTALL_FAILED"), nullptr);
  EXPECT_EQ(ExplainFailureCode("not installed"), nullptr);

  // The text for None serves as the generic one; a problem with the same cause has no explanation
  // of its own.
  const std::string generic(ExplainAdbProblem(AdbProblem::None).cause);
  // The loop runs over the enum's numeric values, so it relies on DeviceOffline and ConnectionLost
  // being the first and last problems, without gaps. A problem added outside that range is not
  // checked until the bounds move.
  for (int p = static_cast<int>(AdbProblem::DeviceOffline); p <= static_cast<int>(AdbProblem::ConnectionLost); ++p) {
    EXPECT_NE(ExplainAdbProblem(static_cast<AdbProblem>(p)).cause, generic) << "problem " << p;
  }
}

TEST(InspectionSummary, SaysWhatTheInspectionFound) {
  ApkBadging badging{"com.example.notes", "42", "2.1.0", "便签", 24, 33, {"arm64-v8a", "armeabi-v7a"}};
  EXPECT_EQ(InspectionSummary(badging),
            "应用：便签\n包名：com.example.notes\n版本：2.1.0（42）\n最低系统：Android 7.0（API 24）\n"
            "目标系统：Android 13（API 33）\n原生代码：arm64-v8a、armeabi-v7a");
  // With only a package, the missing label and version get placeholders and the minimum falls to
  // API 1, but the line for the target system is left out altogether.
  EXPECT_EQ(InspectionSummary(ApkBadging{"com.example.bare"}),
            "应用：（没有名称）\n包名：com.example.bare\n版本：（没有版本号）\n最低系统：Android 1.0（API 1）\n"
            "原生代码：无（适合任何处理器）");
  // Without a package name, one sentence replaces the whole summary.
  EXPECT_EQ(InspectionSummary(ApkBadging{}), "无法读取该文件的包名：文件可能已损坏或不是 APK。");
}

// A check whose device side is unknown stays silent: an SDK of 0 skips the version check, and an
// empty ABI list skips the processor check. A minimum equal to the device's SDK passes, and one
// shared ABI is enough, as armeabi-v7a is beside x86.
TEST(PreInstallCheck, SpeaksUpOnlyAgainstWhatCannotFit) {
  using Abis = std::vector<std::string>;
  const Abis arm = {"arm64-v8a", "armeabi-v7a", "armeabi"};
  struct Case {
    const char* name;
    int minSdk;
    Abis apkAbis;
    int deviceSdk;
    // The device's own release is quoted when given; otherwise the name is derived from the SDK,
    // so 25 reads as Android 7.1 rather than 7.1.2.
    std::string release;
    Abis deviceAbis;
    std::vector<std::string> problems;
  } cases[] = {
      {"too old a device", 26, {}, 25, "7.1.2", arm, {"该应用需要 Android 8.0 或更高版本，设备为 Android 7.1.2。"}},
      {"release not given", 26, {}, 25, "", arm, {"该应用需要 Android 8.0 或更高版本，设备为 Android 7.1。"}},
      {"new enough", 24, {}, 24, "7.0", arm, {}},
      {"device sdk unknown", 30, {}, 0, "", {}, {}},
      {"one ABI fits", 21, {"x86", "armeabi-v7a"}, 30, "11", arm, {}},
      {"no ABI fits", 21, {"x86_64"}, 30, "11", arm,
       {"该应用只含 x86_64 的原生代码，设备的处理器支持 arm64-v8a、armeabi-v7a、armeabi，应用可能无法安装或运行。"}},
      {"device ABIs unknown", 21, {"x86_64"}, 30, "11", {}, {}},
  };
  for (const Case& c : cases) {
    ApkBadging apk;
    apk.minSdk = c.minSdk;
    apk.abis = c.apkAbis;
    EXPECT_EQ(PreInstallProblems(apk, c.deviceSdk, c.release, c.deviceAbis), c.problems) << c.name;
  }
  EXPECT_EQ(PreInstallQuestion("该应用需要 Android 8.0 或更高版本，设备为 Android 7.1。"),
            "该应用需要 Android 8.0 或更高版本，设备为 Android 7.1。仍要安装吗？");
}

}  // namespace
}  // namespace droplet
