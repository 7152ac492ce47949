#pragma once
// The texts that tell the user what an operation came to: the verdict lines before a tool's output,
// the inspection's summary, and the questions of the check before an install and of the remedies.
#include <string>
#include <vector>

#include "operations/operation_mode.h"
#include "operations/verdict.h"
#include "tools/apk_badging.h"

namespace droplet {

// What an install or uninstall was about, as far as it is known.
struct OutcomeSubject {
  ApkBadging apk;           // install: from the file's inspection; empty when it was not inspected
  std::string apkFileName;  // install: stands for the app when its inspection is not known
  std::string package;      // uninstall
  std::string label;        // uninstall: the app's label where an inspection found one
  std::string deviceLabel;
  std::string manufacturer;  // for the hints of some makers' phones
};

// How the texts name an app: "“天气预报”（com.example.weather）" when its label is known, else its package.
std::string AppName(const std::string& label, const std::string& package);

// What a verdict means for the user, as parts: after a success only `success` ("安装成功：…"); after
// a failure its cause in one line, what to do, and a line of advice for the device's maker (or none).
// The log joins them (VerdictText); a table shows the cause alone.
struct VerdictExplanation {
  std::string success;
  std::string cause;
  std::string remedy;
  std::string hint;
};
VerdictExplanation ExplainVerdict(const Verdict& verdict, OperationMode mode, const OutcomeSubject& subject);

// "安装成功：…", or "安装失败：" with the cause and "解决办法：" with what to do; one line or more.
std::string VerdictText(const VerdictExplanation& explanation, OperationMode mode);
std::string VerdictText(const Verdict& verdict, OperationMode mode, const OutcomeSubject& subject);

// An install whose app is on the device but whose OBB files are not: "已安装，但数据文件没有复制："
// with the app and the device, then why (`problem`) and what to do.
std::string ObbMissingText(const OutcomeSubject& subject, const std::string& problem, const std::string& remedy);

// The verdict, a blank line, and the tool's whole output.
std::string VerdictLog(const std::string& verdictText, const std::string& toolText);

// The inspection's summary: label, package, version, lowest and target Android version, ABIs; or,
// when no package name was found, one line that says so.
std::string InspectionSummary(const ApkBadging& badging);

// What speaks against installing this APK on the device, one sentence each; none when nothing does
// (or too little is known to tell).
std::vector<std::string> PreInstallProblems(const ApkBadging& apk, int deviceSdk, const std::string& deviceRelease,
                                            const std::vector<std::string>& deviceAbis);
// The question for one of them, and what the log says when the user answers No.
std::string PreInstallQuestion(const std::string& problem);
std::string PreInstallDeclinedText(const std::string& problem);
// Its first line, the cause a table shows.
std::string PreInstallDeclinedCause(const std::string& problem);

}  // namespace droplet
