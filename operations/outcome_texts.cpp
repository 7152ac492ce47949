#include "operations/outcome_texts.h"

#include <algorithm>

#include "operations/failure_texts.h"
#include "operations/operation_texts.h"

namespace droplet {
namespace {

constexpr const char* kSeeOutput = "请根据下面 adb 的原始输出处理。";

// Empty parts are skipped together with their separator: "", "com.a" and "1.0" joined by a space
// give "com.a 1.0".
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Any mode other than Uninstall reads as an install.
std::string Verb(OperationMode mode) { return mode == OperationMode::Uninstall ? "卸载" : "安装"; }

// The app and the device, as a verdict names them: "“便签”（com.example.notes）2.1 → 设备".
std::string SubjectText(OperationMode mode, const OutcomeSubject& subject) {
  std::string what;
  if (mode == OperationMode::Uninstall) {
    what = AppName(subject.label, subject.package);
  } else if (!subject.apk.package.empty()) {
    what = AppName(subject.apk.label, subject.apk.package);
    if (!subject.apk.versionName.empty()) what += (subject.apk.label.empty() ? " " : "") + subject.apk.versionName;
  } else {
    what = subject.apkFileName;
  }
  return what + " → " + subject.deviceLabel;
}

std::string SuccessText(OperationMode mode, const OutcomeSubject& subject) {
  return Verb(mode) + "成功：" + SubjectText(mode, subject);
}

std::string ExitNote(const ExitStatus& exit) {
  switch (exit.state) {
    case ExitState::Exited:
      return "（adb 的退出码为 " + std::to_string(exit.code) + "）";
    case ExitState::Ended:
      return "（adb 被中止）";
    // No exit status is known here, so the sentence goes without a note.
    case ExitState::NotWaited:
      break;
  }
  return {};
}

// A tool that Droplet ended: why, that the outcome is not known, and how to learn it.
VerdictExplanation ExplainCutOff(const Verdict& verdict, const std::string& verb) {
  std::string why;
  std::string retry = "然后重试。";
  switch (verdict.cut) {
    case ToolCut::Bound:
      why = "adb 运行超过 " + DurationText(verdict.bound) + "仍未结束，已被本程序终止";
      retry = "请检查设备是否还在响应（必要时重新连接设备），然后重试。";
      break;
    case ToolCut::OutputLimit:
      why = "adb 的输出超过 " + std::to_string(kCaptureLimit >> 20) + " MiB，本程序已停止读取并终止了 adb";
      retry = "请检查设备和文件，然后重试。";
      break;
    case ToolCut::Stop:
      why = "设备已断开，本程序终止了 adb";
      retry = "请重新连接设备，等它出现在设备列表中后重试。";
      break;
    case ToolCut::None:
      why = "adb 被本程序终止";
      break;
  }
  return {.cause = why + "，" + verb + "结果未知。", .remedy = "在设备上查看应用是否已" + verb + "；如果没有，" + retry};
}

VerdictExplanation ExplainFailure(const Verdict& verdict, const std::string& verb, const OutcomeSubject& subject) {
  if (verdict.kind == Verdict::Kind::CutOff) return ExplainCutOff(verdict, verb);
  if (verdict.kind == Verdict::Kind::AdbError) {
    const Explanation text = ExplainAdbProblem(verdict.problem);
    return {.cause = std::string(text.cause), .remedy = std::string(text.remedy)};
  }
  if (verdict.kind == Verdict::Kind::Unknown) {
    return {.cause = "没有收到 adb 的成功回复" + ExitNote(verdict.exit) + "。", .remedy = kSeeOutput};
  }
  if (verdict.code.empty()) return {.cause = "adb 报告" + verb + "失败，但没有给出错误代码。", .remedy = kSeeOutput};
  const Explanation* text = ExplainFailureCode(verdict.code);
  if (!text) return {.cause = "设备报告了错误代码 " + verdict.code + "，本程序还不认识它。", .remedy = kSeeOutput};
  return {.cause = std::string(text->cause) + "（" + verdict.code + "）",
          .remedy = std::string(text->remedy),
          .hint = VendorHint(verdict.code, subject.manufacturer)};
}

// "Android 7.1" from the device's own release text, else from its API level.
std::string DeviceVersionText(int sdk, const std::string& release) {
  if (!release.empty()) return "Android " + release;
  // A level without a name is shown by its number, as in "API 99".
  const std::string name = AndroidVersionName(sdk);
  return name.empty() ? "API " + std::to_string(sdk) : "Android " + name;
}

}  // namespace

std::string AppName(const std::string& label, const std::string& package) {
  return label.empty() ? package : "“" + label + "”（" + package + "）";
}

VerdictExplanation ExplainVerdict(const Verdict& verdict, OperationMode mode, const OutcomeSubject& subject) {
  if (verdict.kind == Verdict::Kind::Success) return {.success = SuccessText(mode, subject)};
  return ExplainFailure(verdict, Verb(mode), subject);
}

std::string VerdictText(const VerdictExplanation& explanation, OperationMode mode) {
  if (!explanation.success.empty()) return explanation.success;
  std::string text = Verb(mode) + "失败：" + explanation.cause + "\n解决办法：" + explanation.remedy;
  if (!explanation.hint.empty()) text += "\n" + explanation.hint;
  return text;
}

std::string VerdictText(const Verdict& verdict, OperationMode mode, const OutcomeSubject& subject) {
  return VerdictText(ExplainVerdict(verdict, mode, subject), mode);
}

std::string ObbMissingText(const OutcomeSubject& subject, const std::string& problem, const std::string& remedy) {
  return std::string(bundle_install_texts::kObbMissingVerdict) + "：" + SubjectText(OperationMode::Install, subject) +
         "\n原因：" + problem + "\n解决办法：" + remedy;
}

std::string VerdictLog(const std::string& verdictText, const std::string& toolText) {
  return verdictText + "\n\n" + toolText;
}

std::string InspectionSummary(const ApkBadging& badging) {
  // A missing package name decides alone, even if a label or version was read.
  if (badging.package.empty()) return "无法读取该文件的包名：文件可能已损坏或不是 APK。";
  std::string version = badging.versionName;
  if (!badging.versionCode.empty()) {
    // Name "1.2" with code "34" gives "1.2（34）"; the code alone gives "版本代码 34". With neither, the
    // text stays empty and a placeholder is shown below.
    version = version.empty() ? "版本代码 " + badging.versionCode : version + "（" + badging.versionCode + "）";
  }
  // A lowest level that is not given counts as 1, which is Android's own default for an APK that
  // declares none.
  std::vector<std::string> lines = {
      "应用：" + (badging.label.empty() ? std::string("（没有名称）") : badging.label),
      "包名：" + badging.package,
      "版本：" + (version.empty() ? std::string("（没有版本号）") : version),
      "最低系统：" + AndroidVersionText(badging.minSdk > 0 ? badging.minSdk : 1),
  };
  if (badging.targetSdk > 0) lines.push_back("目标系统：" + AndroidVersionText(badging.targetSdk));
  lines.push_back("原生代码：" + (badging.abis.empty() ? std::string("无（适合任何处理器）") : Joined(badging.abis, "、")));
  return Joined(lines, "\n");
}

std::vector<std::string> PreInstallProblems(const ApkBadging& apk, int deviceSdk, const std::string& deviceRelease,
                                            const std::vector<std::string>& deviceAbis) {
  std::vector<std::string> problems;
  // Zero stands for an unknown level, and an unknown level on either side raises no problem. An
  // APK that needs 26 is a problem on a device with 25, but not on one with 26.
  if (apk.minSdk > 0 && deviceSdk > 0 && apk.minSdk > deviceSdk) {
    const std::string name = AndroidVersionName(apk.minSdk);
    const std::string needed = name.empty() ? "API " + std::to_string(apk.minSdk) : "Android " + name;
    problems.push_back("该应用需要 " + needed + " 或更高版本，设备为 " + DeviceVersionText(deviceSdk, deviceRelease) + "。");
  }
  // One shared ABI is enough: an APK with arm64-v8a and armeabi-v7a fits a device that lists just
  // armeabi-v7a.
  const bool fits = std::any_of(apk.abis.begin(), apk.abis.end(), [&](const std::string& abi) {
    return std::find(deviceAbis.begin(), deviceAbis.end(), abi) != deviceAbis.end();
  });
  // any_of over an empty list is false, so without the two checks for empty lists an APK with no
  // native code, or a device with unknown ABIs, would be reported as a mismatch.
  if (!apk.abis.empty() && !deviceAbis.empty() && !fits) {
    problems.push_back("该应用只含 " + Joined(apk.abis, "、") + " 的原生代码，设备的处理器支持 " +
                       Joined(deviceAbis, "、") + "，应用可能无法安装或运行。");
  }
  return problems;
}

// The problems above end with a full stop, so the question can follow without a separator.
std::string PreInstallQuestion(const std::string& problem) { return problem + "仍要安装吗？"; }

std::string PreInstallDeclinedCause(const std::string& problem) { return "没有安装：" + problem; }

std::string PreInstallDeclinedText(const std::string& problem) {
  return PreInstallDeclinedCause(problem) + "\n如果仍要安装，请再点“安装”，并在提问时选“是”。";
}

}  // namespace droplet
