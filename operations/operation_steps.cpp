#include "operations/operation_steps.h"

#include "operations/bundle_install.h"
#include "operations/command_limits.h"
#include "operations/device_install.h"
#include "operations/outcome_texts.h"
#include "operations/remedies.h"
#include "operations/verdict.h"
#include "tools/command_runner.h"
#include "tools/tool_output.h"

namespace droplet {
namespace {

// The first of the problems that the user did not want to install anyway; empty when there is none.
std::string DeclinedProblem(const InstallOperation& install, const std::optional<ApkBadging>& apk,
                            const OperationContext& context) {
  if (install.checked || !apk) return {};
  const TargetDevice& device = install.device;
  for (const std::string& problem : PreInstallProblems(*apk, device.sdk, device.release, device.abis)) {
    if (!context.sink->AskYesNo(PreInstallQuestion(problem), false)) return problem;
  }
  return {};
}

}  // namespace

Inspection InspectFile(const std::string& apkPath, const OperationContext& context) {
  const ToolCommand command = InspectCommand(apkPath);
  const std::optional<FileFacts> inspected = ProbePath(apkPath);  // the file as the tool will read it
  // A bundle's inspection is its base APK's.
  const Capture capture = IsBundlePath(apkPath)
                              ? InspectBundle(apkPath, context)
                              : CaptureTool(command, context);
  Inspection inspection{LogTextFor(capture, command.tool, context.toolBound), capture.start == StartResult::Started};
  if (!inspection.ran || capture.left) return inspection;
  inspection.badging = ParseBadging(capture.text, context.codePage);
  if (const std::optional<std::string> package = ParsePackageName(capture.text, context.codePage)) {
    inspection.badging.package = *package;
    context.packages->Remember(apkPath, *package, inspection.badging, inspected);
  } else {
    inspection.badging.package.clear();
  }
  return inspection;
}

StepOutcome InstallStep(const InstallOperation& install, const std::string& shownAbove, const OperationContext& context) {
  StepOutcome outcome;
  const std::optional<ApkBadging> apk = context.packages->BadgingFor(install.apkPath);
  if (const std::string problem = DeclinedProblem(install, apk, context); !problem.empty()) {
    outcome.log = PreInstallDeclinedText(problem);
    outcome.cause = FirstLineOf(outcome.log);
    return outcome;
  }

  const InstallRun run = RunInstall(ApksOf(install), install.device.serial, install.options, context);
  const OutcomeSubject subject = InstallSubject(apk, install.apkPath, install.device, context.codePage);
  InstallReport report = ReportInstall(run, subject);
  outcome.log = std::move(report.log);
  outcome.succeeded = run.Succeeded();
  outcome.cause = std::move(report.cause);
  if (!run.verdict) return outcome;

  const std::optional<Remedy> remedy = RemedyFor(*run.verdict, install, apk ? apk->package : std::string());
  if (!remedy) return outcome;
  context.sink->SetLog(shownAbove + outcome.log);  // what went wrong is in sight when the question comes
  if (context.sink->AskYesNo(remedy->question, remedy->defaultYes)) outcome.remedies = remedy->operations;
  return outcome;
}

StepOutcome UninstallStep(const TargetDevice& device, const std::string& package, const OperationContext& context) {
  StepOutcome outcome;
  if (!IsAndroidPackageName(package)) {
    outcome.log = outcome.cause = InvalidPackageNameText(package);
    return outcome;
  }
  const ToolCommand command = UninstallCommand(device.serial, package);
  if (!FitsCommandBuffer(command, context.codePage)) {
    outcome.log = outcome.cause = CommandTooLongText();
    return outcome;
  }
  const Capture capture = CaptureTool(command, context);
  if (capture.left) return outcome;  // the program ends: nothing more to judge or tell
  const std::string toolText = LogTextFor(capture, command.tool, context.toolBound);
  if (capture.start != StartResult::Started) {
    outcome.log = toolText;
    outcome.cause = FirstLineOf(toolText);
    return outcome;
  }
  OutcomeSubject subject;
  subject.package = package;
  subject.deviceLabel = device.Name();
  subject.manufacturer = device.manufacturer;
  const Verdict verdict = JudgeToolOutput(capture.text, capture.exit, context.codePage);
  const std::string verdictText = VerdictText(verdict, OperationMode::Uninstall, subject);
  outcome.log = VerdictLog(verdictText, toolText);
  outcome.succeeded = verdict.kind == Verdict::Kind::Success;
  if (!outcome.succeeded) outcome.cause = FailureCause(verdictText);
  return outcome;
}

StepOutcome PackageNotFoundStep(const Inspection& inspection, const std::string& apkPath) {
  StepOutcome outcome;
  if (!inspection.ran) {
    outcome.log = inspection.toolText;
    outcome.cause = FirstLineOf(inspection.toolText);
  } else {
    outcome.cause = PackageNameNotReadText(apkPath);
    outcome.log = VerdictLog(outcome.cause, inspection.toolText);
  }
  return outcome;
}

StepOutcome InspectThenUninstallStep(const TargetDevice& device, const std::string& apkPath,
                                     const OperationContext& context) {
  const Inspection inspection = InspectFile(apkPath, context);
  if (inspection.badging.package.empty()) return PackageNotFoundStep(inspection, apkPath);
  return UninstallStep(device, inspection.badging.package, context);
}

}  // namespace droplet
