#include "operations/device_install.h"

#include "operations/apk_path.h"
#include "operations/bundle_install.h"
#include "operations/command_limits.h"
#include "operations/install_session.h"
#include "operations/operation_texts.h"
#include "tools/command_runner.h"
#include "tools/shown_text.h"

namespace droplet {

InstallRun RunInstall(const std::vector<std::string>& apks, const TargetDevice& device, const InstallOptions& options,
                      const OperationContext& context) {
  const std::string& serial = device.serial;
  InstallRun run;
  BundleInstallPlan plan;  // a bundle's unpacked splits, removed when the install is over
  ToolCommand command;
  std::vector<std::string> files = apks;  // what the command installs
  if (apks.size() > 1) {
    command = InstallMultipleCommand(serial, apks, options);
    run.toolText = bundle_install_texts::InstallingSplits(apks);
  } else if (IsBundlePath(apks.at(0))) {
    plan = PlanBundleInstall(apks[0], device, options, context);
    if (!plan.error.empty()) return run.toolText = run.problem = plan.error, run;
    command = plan.command;
    files = plan.files;
    if (!plan.entries.empty()) {
      run.toolText = bundle_install_texts::InstallingSplits(ShownNames(plan.entries, context.codePage));
    }
  } else {
    command = InstallCommand(serial, apks[0], options);
  }
  SessionRun session;
  session.refused = true;
  if (TakesInstallSession(device)) session = RunInstallSession(files, serial, options, context);
  if (session.left) return InstallRun{};  // the program ends: nothing more to judge or tell
  if (session.cancelled) {
    run.toolText = std::string(install_session_texts::kCancelled) + "\n\n" + run.toolText + session.toolText;
    run.problem = install_session_texts::kCancelled;
    return run;
  }
  if (!session.refused) {
    run.toolText += session.toolText;
    if (!session.verdict) return run.problem = session.problem, run;
    run.verdict = session.verdict;
  } else {
    // Only adb's own install has a command line that may be too long: the session's name no file.
    if (std::string tooLong = CommandLengthProblem(command, context.codePage); !tooLong.empty()) {
      return run.toolText = run.problem = std::move(tooLong), run;
    }
    // No progress to tell: the device installs what adb sends it.
    if (context.progress) context.progress->Installing(context.progressCell);
    const Capture capture = CaptureTool(command, context);
    if (capture.left) return InstallRun{};
    run.toolText += LogTextFor(capture, command.tool, context.toolBound);
    if (capture.start != StartResult::Started) return run.problem = ToolNotRunText(capture.start, command.tool), run;
    run.verdict = JudgeCapture(capture, command, context.toolBound, context.codePage);
  }
  if (plan.obbs.empty()) return run;
  if (run.verdict->kind != Verdict::Kind::Success) {
    run.obbText = run.obbProblem = bundle_install_texts::kNotInstalledSoNoObb;
    run.obbComplete = false;
    return run;
  }
  const ObbPushResult pushed = PushObbFiles(plan, serial, context);
  run.obbText = pushed.log;
  run.obbProblem = pushed.problem;
  run.obbRemedy = pushed.remedy;
  run.obbComplete = pushed.complete;
  return run;
}

OutcomeSubject InstallSubject(const std::optional<ApkBadging>& apk, const std::string& path, const TargetDevice& device,
                              CodePage codePage) {
  OutcomeSubject subject;
  if (apk) subject.apk = *apk;
  subject.apkFileName = FileNameOf(path, codePage);
  subject.deviceLabel = device.Name();
  subject.manufacturer = device.manufacturer;
  return subject;
}

InstallReport ReportInstall(const InstallRun& run, const OutcomeSubject& subject) {
  if (!run.verdict) return {run.toolText, run.problem};
  const VerdictExplanation explanation = ExplainVerdict(*run.verdict, OperationMode::Install, subject);
  InstallReport report;
  if (run.verdict->kind != Verdict::Kind::Success) {
    report.cause = explanation.cause;
  } else if (!run.obbComplete) {
    report.cause = run.obbProblem;
    report.result = bundle_install_texts::kObbMissingVerdict;
  }
  // The app is there without all of its data files: one verdict that says both, then the files.
  const bool obbMissing = run.verdict->kind == Verdict::Kind::Success && !run.obbComplete;
  std::string shown = obbMissing ? ObbMissingText(subject, run.obbProblem, run.obbRemedy)
                                 : VerdictText(explanation, OperationMode::Install);
  if (!run.obbText.empty()) shown += "\n" + run.obbText;
  while (shown.ends_with('\n')) shown.pop_back();
  report.log = VerdictLog(shown, run.toolText);
  return report;
}

}  // namespace droplet
