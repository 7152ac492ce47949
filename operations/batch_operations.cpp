#include "operations/batch_operations.h"

#include <map>

#include "operations/apk_path.h"
#include "operations/operation_steps.h"
#include "operations/operation_texts.h"
#include "operations/outcome_log.h"
#include "operations/outcome_texts.h"

namespace droplet {
void UninstallFiles(const UninstallFilesOperation& operation, const OperationContext& context) {
  OutcomeLog log;
  HistoryRecorder history(context.history);
  const auto add = [&](const std::string& path, const StepOutcome& step) {
    OutcomeRow row;
    row.file = FileNameOf(path, context.codePage);
    row.succeeded = step.succeeded;
    row.cause = step.cause;
    history.Keep(HistoryEntryOf(operation.device, {path}, {}, outcome_table_texts::kUninstallVerb, row));
    log.Add(step.log, std::move(row));
  };
  std::map<std::string, bool> tried;  // each package once, and whether its uninstall succeeded
  for (const std::string& path : operation.apkPaths) {
    if (Leaving(context)) return;
    context.sink->SetLog(log.Next(outcome_table_texts::Heading(log.Items(), operation.apkPaths.size(), path)));
    std::optional<std::string> package = context.packages->ForFile(path);
    StepOutcome step;
    if (!package) {
      const Inspection inspection = InspectFile(path, context);
      if (inspection.badging.package.empty()) {
        add(path, PackageNotFoundStep(inspection, path));
        continue;
      }
      package = inspection.badging.package;
    }
    if (const auto earlier = tried.find(*package); earlier != tried.end()) {
      step.log = outcome_table_texts::AppAlreadyHandledText(*package);
      step.succeeded = earlier->second;
      if (!step.succeeded) step.cause = step.log;
    } else {
      step = UninstallStep(operation.device, *package, context);
      tried[*package] = step.succeeded;
    }
    add(path, step);
  }
  const std::string summary =
      outcome_table_texts::FilesSummary(log.Succeeded(), log.Items(), outcome_table_texts::kUninstallVerb);
  context.sink->SetLog(log.Text(summary, OutcomeColumns::File, MeasureInLog(*context.sink, context.codePage)) +
                       history.LogEnd(true));
}

void InspectFiles(const InspectFilesOperation& operation, const OperationContext& context) {
  std::string summaries, outputs;
  for (std::size_t i = 0; i < operation.apkPaths.size(); ++i) {
    if (Leaving(context)) return;
    const std::string& path = operation.apkPaths[i];
    const Inspection inspection = InspectFile(path, context);
    const std::string heading =
        outcome_table_texts::Heading(i, operation.apkPaths.size(), path);
    summaries += heading + "\n" + inspection.summary + "\n\n";
    if (!inspection.toolText.empty()) outputs += heading + "\n" + inspection.toolText + "\n\n";
  }
  while (!outputs.empty() && outputs.back() == '\n') outputs.pop_back();
  context.sink->SetLog(summaries + outputs);
}

}  // namespace droplet
