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
  if (Leaving(context)) return;
  context.sink->SetLog(InspectionLog(inspection));
  context.sink->ShowApp(operation.apkPath, AppOf(inspection));
}

Remedies Run(const PendingOperation& operation, const OperationContext& context) {
  // One uninstall: its outcome kept, the log ends with a line only when it could not be.
  const auto show = [&](const StepOutcome& step, const TargetDevice& device, const std::vector<std::string>& files,
                        const std::string& package) {
    if (Leaving(context)) return Remedies{};
    HistoryRecorder history(context.history);
    OutcomeRow row;
    row.succeeded = step.succeeded;
    row.cause = step.cause;
    history.Keep(HistoryEntryOf(device, files, package, outcome_table_texts::kUninstallVerb, row));
    context.sink->SetLog(step.log + history.LogEnd(false));
    return Remedies{};
  };
  return std::visit(Overloaded{
                        [&](const InstallRequest& o) {
                          // A file typed in and never inspected is checked as an inspected one is;
                          // a remedy's retry has had its checks.
                          if (!o.checked) ReadUninspectedFiles(o.files, context);
                          return ExecuteInstall(PlanInstall(o, *context.packages), context);
                        },
                        [&](const UninstallOperation& o) { return show(UninstallStep(o.device, o.package, context), o.device, o.files, o.package); },
                        [&](const InspectOperation& o) {
                          Inspect(o, context);
                          return Remedies{};
                        },
                        [&](const InspectThenUninstallOperation& o) {
                          // An uninstall whose package was not known at its request: the inspection
                          // first, in its turn.
                          return show(InspectThenUninstallStep(o.device, o.apkPath, context), o.device, {o.apkPath}, {});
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
  // Declared outside the try block, so it is still there, and empty, when Run throws.
  Remedies remedies;
  try {
    context.sink->SetCaption(kBusyCaption);
    remedies = Run(operation, context);
  } catch (const std::exception& error) {
    context.sink->ShowError(OperationFailedText(error.what()));
  }
  // Has its own try block and comes after the error message: the closing caption appears once the
  // user has dismissed that message.
  try {
    context.sink->SetCaption(kDoneCaption);
  } catch (const std::exception&) {
    // Nothing left to tell the window; the next operation still runs.
  }
  return remedies;
}

}  // namespace droplet
