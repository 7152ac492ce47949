/*
 * Carries out one uninstall on one device and returns its log, success and one-line cause.
 * UninstallStep checks the name and the command's length, runs the tool, then judges the capture
 * and explains the verdict; each check that fails returns early with its own text.
 * InspectThenUninstallStep first reads the package from the APK and then takes the same path.
 */
#include "operations/operation_steps.h"

#include "operations/command_limits.h"
#include "operations/outcome_texts.h"
#include "operations/verdict.h"
#include "tools/tool_output.h"

namespace droplet {

StepOutcome UninstallStep(const TargetDevice& device, const std::string& package, const OperationContext& context) {
  StepOutcome outcome;
  // Checked here for names read from an APK as well as for names given directly, before a command
  // is built from them.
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
  // This outcome has neither success nor cause, so callers must not take an empty cause alone for
  // a success.
  if (capture.left) return outcome;  // the program ends: nothing more to judge or tell
  const std::string toolText = LogTextFor(capture, command.tool, context.toolBound);
  // Without a started tool there is nothing to judge; log and cause then hold the same text, as
  // LogTextFor falls back to ToolNotRunText.
  if (capture.start != StartResult::Started) {
    outcome.log = toolText;
    outcome.cause = ToolNotRunText(capture.start, command.tool);
    return outcome;
  }
  OutcomeSubject subject;
  subject.package = package;
  subject.label = context.packages->LabelFor(package);
  subject.deviceLabel = device.Name();
  subject.manufacturer = device.manufacturer;
  const Verdict verdict = JudgeCapture(capture, command, context.toolBound, context.codePage);
  const VerdictExplanation explanation = ExplainVerdict(verdict, OperationMode::Uninstall, subject);
  outcome.log = VerdictLog(VerdictText(explanation, OperationMode::Uninstall), toolText);
  outcome.succeeded = verdict.kind == Verdict::Kind::Success;
  // The log has the full explanation, while the cause is only its one-line part, fit for a table
  // row.
  if (!outcome.succeeded) outcome.cause = explanation.cause;
  return outcome;
}

StepOutcome PackageNotFoundStep(const Inspection& inspection, const std::string& apkPath) {
  StepOutcome outcome;
  outcome.cause = PackageNameNotReadText(apkPath);
  outcome.log = VerdictLog(outcome.cause, InspectionLog(inspection));
  return outcome;
}

StepOutcome InspectThenUninstallStep(const TargetDevice& device, const std::string& apkPath,
                                     const OperationContext& context) {
  const Inspection inspection = InspectFile(apkPath, context);
  // An empty package is the sign of a failed inspection; stopping here means no uninstall is
  // tried.
  if (inspection.badging.package.empty()) return PackageNotFoundStep(inspection, apkPath);
  return UninstallStep(device, inspection.badging.package, context);
}

}  // namespace droplet
