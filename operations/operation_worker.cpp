#include "operations/operation_worker.h"

#include <exception>

#include "operations/command_limits.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"
#include "operations/overloaded.h"
#include "operations/remedies.h"
#include "operations/verdict.h"
#include "tools/command_runner.h"
#include "tools/tool_output.h"

namespace droplet {
namespace {

using Remedies = std::vector<PendingOperation>;

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeviceName(const TargetDevice& device) { return device.label.empty() ? device.serial : device.label; }

// Runs an install's or an uninstall's command and shows its verdict before the tool's output; the
// verdict, or nothing when the tool did not run (the log then says why).
std::optional<Verdict> RunJudged(const ToolCommand& command, OperationMode mode, const OutcomeSubject& subject,
                                 const OperationContext& context) {
  if (!FitsCommandBuffer(command, context.codePage)) {
    context.sink->SetLog(CommandTooLongText());
    return std::nullopt;
  }
  const Capture capture =
      RunCommandCaptureUtf8(command, context.toolBound, context.codePage, CaptureStop(context.stop, context.leave));
  if (capture.left) return std::nullopt;  // the program ends: nothing more to judge or tell
  const std::string toolText = LogTextFor(capture, command.tool, context.toolBound);
  if (capture.start != StartResult::Started) {
    context.sink->SetLog(toolText);
    return std::nullopt;
  }
  const Verdict verdict = JudgeToolOutput(capture.text, capture.exit, context.codePage);
  context.sink->SetLog(VerdictLog(VerdictText(verdict, mode, subject), toolText));
  return verdict;
}

// The check before an install: true when nothing speaks against it or the user wants it anyway.
bool PassesPreInstallCheck(const InstallOperation& install, const std::optional<ApkBadging>& apk,
                           const OperationContext& context) {
  if (install.checked || !apk) return true;
  const TargetDevice& device = install.device;
  for (const std::string& problem : PreInstallProblems(*apk, device.sdk, device.release, device.abis)) {
    if (!context.sink->AskYesNo(PreInstallQuestion(problem), false)) {
      context.sink->SetLog(PreInstallDeclinedText(problem));
      return false;
    }
  }
  return true;
}

Remedies Install(const InstallOperation& install, const OperationContext& context) {
  const std::optional<ApkBadging> apk = context.packages->BadgingFor(install.apkPath);
  if (!PassesPreInstallCheck(install, apk, context)) return {};

  OutcomeSubject subject;
  if (apk) subject.apk = *apk;
  subject.apkFileName = FileName(install.apkPath);
  subject.deviceLabel = DeviceName(install.device);
  subject.manufacturer = install.device.manufacturer;
  const ToolCommand command = InstallCommand(install.device.serial, install.apkPath, install.options);
  const std::optional<Verdict> verdict = RunJudged(command, OperationMode::Install, subject, context);
  if (!verdict) return {};

  const std::optional<Remedy> remedy = RemedyFor(*verdict, install, apk ? apk->package : std::string());
  if (!remedy || !context.sink->AskYesNo(remedy->question, remedy->defaultYes)) return {};
  return remedy->operations;
}

void Uninstall(const TargetDevice& device, const std::string& package, const OperationContext& context) {
  if (!IsAndroidPackageName(package)) {
    context.sink->SetLog(InvalidPackageNameText(package));
    return;
  }
  OutcomeSubject subject;
  subject.package = package;
  subject.deviceLabel = DeviceName(device);
  subject.manufacturer = device.manufacturer;
  RunJudged(UninstallCommand(device.serial, package), OperationMode::Uninstall, subject, context);
}

struct Inspection {
  std::string toolText;  // aapt's output, or why there is none
  bool ran = false;
  ApkBadging badging;    // its package is empty when no name was found
};

// Runs an inspection and keeps what it found.
Inspection InspectFile(const std::string& apkPath, const OperationContext& context) {
  const ToolCommand command = InspectCommand(apkPath);
  const std::optional<FileFacts> inspected = ProbePath(apkPath);  // the file as the tool will read it
  const Capture capture =
      RunCommandCaptureUtf8(command, context.toolBound, context.codePage, CaptureStop(context.stop, context.leave));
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

// The summary before aapt's output.
void Inspect(const InspectOperation& operation, const OperationContext& context) {
  const Inspection inspection = InspectFile(operation.apkPath, context);
  context.sink->SetLog(inspection.ran ? VerdictLog(InspectionSummary(inspection.badging), inspection.toolText)
                                      : inspection.toolText);
}

// An uninstall whose package was not known at its request: the inspection first, in its turn.
void InspectThenUninstall(const InspectThenUninstallOperation& operation, const OperationContext& context) {
  const Inspection inspection = InspectFile(operation.apkPath, context);
  if (!inspection.ran) {
    context.sink->SetLog(inspection.toolText);
  } else if (inspection.badging.package.empty()) {
    context.sink->SetLog(VerdictLog(PackageNameNotReadText(operation.apkPath), inspection.toolText));
  } else {
    Uninstall(operation.device, inspection.badging.package, context);
  }
}

Remedies Run(const PendingOperation& operation, const OperationContext& context) {
  return std::visit(Overloaded{
                        [&](const InstallOperation& o) { return Install(o, context); },
                        [&](const UninstallOperation& o) {
                          Uninstall(o.device, o.package, context);
                          return Remedies{};
                        },
                        [&](const InspectOperation& o) {
                          Inspect(o, context);
                          return Remedies{};
                        },
                        [&](const InspectThenUninstallOperation& o) {
                          InspectThenUninstall(o, context);
                          return Remedies{};
                        },
                    },
                    operation);
}

}  // namespace

std::vector<PendingOperation> OperationWorker(const PendingOperation& operation, const OperationContext& context) {
  Remedies remedies;
  try {
    context.sink->SetCaption(kBusyCaption);
    remedies = Run(operation, context);
  } catch (const std::exception& error) {
    context.sink->ShowError(OperationFailedText(error.what()));
  }
  try {
    context.sink->SetCaption(kDoneCaption);
  } catch (const std::exception&) {
    // Nothing left to tell the window; the next operation still runs.
  }
  return remedies;
}

}  // namespace droplet
