#include "operations/operation_worker.h"

#include <exception>

#include "operations/apk_reading.h"
#include "operations/batch_operations.h"
#include "operations/install_executor.h"
#include "operations/install_plan.h"
#include "operations/operation_steps.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"
#include "operations/overloaded.h"

namespace droplet {
namespace {

using Remedies = std::vector<PendingOperation>;

// The summary at once, then aapt's output below it.
void Inspect(const InspectOperation& operation, const OperationContext& context) {
  const Inspection inspection = InspectFile(operation.apkPath, context, true, operation.device);
  if (!Leaving(context)) context.sink->SetLog(InspectionLog(inspection));
}

Remedies Run(const PendingOperation& operation, const OperationContext& context) {
  const auto show = [&](const StepOutcome& step) {
    if (!Leaving(context)) context.sink->SetLog(step.log);
    return Remedies{};
  };
  return std::visit(Overloaded{
                        [&](const InstallRequest& o) {
                          // A file typed in and never inspected is checked as an inspected one is;
                          // a remedy's retry has had its checks.
                          if (!o.checked) ReadUninspectedFiles(o.files, context);
                          return ExecuteInstall(PlanInstall(o, *context.packages), context);
                        },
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
                        [&](const UninstallFilesOperation& o) {
                          UninstallFiles(o, context);
                          return Remedies{};
                        },
                        [&](const InspectFilesOperation& o) {
                          InspectFiles(o, context);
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
