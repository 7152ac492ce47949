#include "operations/operation_worker.h"

#include <exception>

#include "operations/batch_operations.h"
#include "operations/device_install.h"
#include "operations/multi_device_install.h"
#include "operations/operation_steps.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"
#include "operations/overloaded.h"

namespace droplet {
namespace {

using Remedies = std::vector<PendingOperation>;

Remedies Install(const InstallOperation& install, const OperationContext& context) {
  const StepOutcome step = InstallStep(install, "", context);
  if (Leaving(context)) return {};  // the program ends: nothing more to tell
  context.sink->SetLog(step.log);
  return step.remedies;
}

// The summary before aapt's output.
void Inspect(const InspectOperation& operation, const OperationContext& context) {
  const Inspection inspection = InspectFile(operation.apkPath, context);
  context.sink->SetLog(inspection.ran ? VerdictLog(InspectionSummary(inspection.badging), inspection.toolText)
                                      : inspection.toolText);
}

Remedies InstallOnEveryDevice(const AllDevicesInstallOperation& operation, const OperationContext& context) {
  const std::vector<std::vector<std::string>> groups = InstallGroups(operation.apkPaths, *context.packages);
  const std::vector<std::string> declined =
      operation.checked ? std::vector<std::string>{} : AskBeforeInstalls(groups, operation.devices, context);
  const std::vector<DeviceInstallOutcome> outcomes =
      InstallOnDevices(groups, operation.devices, context, operation.options, declined);
  if (Leaving(context)) return {};
  context.sink->SetLog(MultiDeviceLogText(outcomes, operation.devices.size()));
  return AskDeviceRemedies(operation, groups, outcomes, context);
}

Remedies Run(const PendingOperation& operation, const OperationContext& context) {
  const auto show = [&](const StepOutcome& step) {
    if (!Leaving(context)) context.sink->SetLog(step.log);
    return Remedies{};
  };
  return std::visit(Overloaded{
                        [&](const InstallOperation& o) { return Install(o, context); },
                        [&](const UninstallOperation& o) { return show(UninstallStep(o.device, o.package, context)); },
                        [&](const InspectOperation& o) {
                          Inspect(o, context);
                          return Remedies{};
                        },
                        [&](const InspectThenUninstallOperation& o) {
                          // An uninstall whose package was not known at its request: the inspection
                          // first, in its turn.
                          return show(InspectThenUninstallStep(o.device, o.apkPath, context));
                        },
                        [&](const InstallFilesOperation& o) { return InstallFiles(o, context); },
                        [&](const UninstallFilesOperation& o) {
                          UninstallFiles(o, context);
                          return Remedies{};
                        },
                        [&](const InspectFilesOperation& o) {
                          InspectFiles(o, context);
                          return Remedies{};
                        },
                        [&](const AllDevicesInstallOperation& o) { return InstallOnEveryDevice(o, context); },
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
