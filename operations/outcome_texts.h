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
  std::string deviceLabel;
  std::string manufacturer;  // for the hints of some makers' phones
};

// "安装成功：…", or "安装失败：" with the cause and "解决办法：" with what to do; one line or more.
std::string VerdictText(const Verdict& verdict, OperationMode mode, const OutcomeSubject& subject);

// A failure's verdict in one line: its first, without the leading "安装失败：" or "卸载失败：".
std::string FailureCause(const std::string& verdictText);
// The first line of a text.
std::string FirstLineOf(const std::string& text);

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

}  // namespace droplet
