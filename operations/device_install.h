#pragma once
// One install of a file (an APK, or a bundle through install-multiple) on one device, judged: what
// each cell of an install plan runs (install_executor.h).
#include <optional>
#include <string>

#include "operations/operation_context.h"
#include "operations/outcome_texts.h"
#include "operations/pending_operation.h"
#include "operations/verdict.h"
#include "tools/tool_commands.h"

namespace droplet {

struct InstallRun {
  std::optional<Verdict> verdict;  // nothing when adb did not run; `problem` then says why
  std::string problem;             // why adb did not run, in one sentence
  std::string toolText;            // a bundle's splits, then adb's output as the log shows it
  std::string obbText;             // an .xapk's OBB files after a successful install, one line each
  std::string obbProblem;          // the OBB file that could not be copied and why, in one sentence
  std::string obbRemedy;           // what to do about it
  bool obbComplete = true;
  // The app is on the device, and so are its OBB files.
  bool Succeeded() const { return verdict && verdict->kind == Verdict::Kind::Success && obbComplete; }
};

// `apks`: one file (an APK or a bundle), or the APKs of one app, installed with install-multiple.
InstallRun RunInstall(const std::vector<std::string>& apks, const TargetDevice& device, const InstallOptions& options,
                      const OperationContext& context);

// What the install was about: the inspected app (when known), the file and the device.
OutcomeSubject InstallSubject(const std::optional<ApkBadging>& apk, const std::string& path, const TargetDevice& device,
                              CodePage codePage);

struct InstallReport {
  // The verdict and what became of an .xapk's OBB files, a blank line, and the tool's output; only
  // the tool's text when it did not run.
  std::string log;
  std::string cause;  // why the install failed, in one line; empty after a success
  std::string result;  // a table's result where the app is there without its data files; else empty
};
InstallReport ReportInstall(const InstallRun& run, const OutcomeSubject& subject);

}  // namespace droplet
