#include "operations/batch_operations.h"

#include <map>

#include "operations/device_install.h"
#include "operations/operation_steps.h"
#include "operations/operation_texts.h"
#include "operations/outcome_table.h"
#include "operations/outcome_texts.h"

namespace droplet {
namespace {

// The parts of the log in order, and the table that ends it.
class BatchLog {
 public:
  BatchLog(std::size_t count, std::string verb) : count_(count), verb_(std::move(verb)) {}

  // The heading of the next part; what the log shows above a question asked during that part.
  std::string Next(const std::string& names) {
    heading_ = outcome_table_texts::Heading(rows_.size(), count_, names);
    name_ = names;
    return text_ + heading_ + "\n";
  }
  void Add(const StepOutcome& step) {
    text_ += heading_ + "\n" + step.log + "\n\n";
    rows_.push_back({name_, step.succeeded, step.cause});
  }
  std::string Text() const {
    std::size_t succeeded = 0;
    for (const OutcomeRow& row : rows_) succeeded += row.succeeded;
    return text_ + outcome_table_texts::Summary(succeeded, rows_.size(), verb_) + "\n" + OutcomeTable(rows_, outcome_table_texts::kFileColumn);
  }

 private:
  std::size_t count_;
  std::string verb_;
  std::string text_, heading_, name_;
  std::vector<OutcomeRow> rows_;
};

}  // namespace

std::vector<PendingOperation> InstallFiles(const InstallFilesOperation& operation, const OperationContext& context) {
  const std::vector<std::vector<std::string>> groups = InstallGroups(operation.apkPaths, *context.packages);
  BatchLog log(groups.size(), outcome_table_texts::kInstallVerb);
  std::vector<PendingOperation> remedies;
  for (const std::vector<std::string>& group : groups) {
    if (Leaving(context)) return {};
    InstallOperation install{operation.device, group.front()};
    install.moreApks.assign(group.begin() + 1, group.end());
    install.keep = JointHold(GroupHolds(group, operation.apkPaths, operation.keep));
    const std::string above = log.Next(PathsText(group));
    context.sink->SetLog(above);
    const StepOutcome step = InstallStep(install, above, context);
    log.Add(step);
    remedies.insert(remedies.end(), step.remedies.begin(), step.remedies.end());
  }
  context.sink->SetLog(log.Text());
  return remedies;
}

void UninstallFiles(const UninstallFilesOperation& operation, const OperationContext& context) {
  BatchLog log(operation.apkPaths.size(), outcome_table_texts::kUninstallVerb);
  std::map<std::string, bool> tried;  // each package once, and whether its uninstall succeeded
  for (const std::string& path : operation.apkPaths) {
    if (Leaving(context)) return;
    context.sink->SetLog(log.Next(path));
    std::optional<std::string> package = context.packages->ForFile(path);
    StepOutcome step;
    if (!package) {
      const Inspection inspection = InspectFile(path, context);
      if (inspection.badging.package.empty()) {
        log.Add(PackageNotFoundStep(inspection, path));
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
    log.Add(step);
  }
  context.sink->SetLog(log.Text());
}

void InspectFiles(const InspectFilesOperation& operation, const OperationContext& context) {
  std::string summaries, outputs;
  for (std::size_t i = 0; i < operation.apkPaths.size(); ++i) {
    if (Leaving(context)) return;
    const std::string& path = operation.apkPaths[i];
    const Inspection inspection = InspectFile(path, context);
    const std::string heading =
        outcome_table_texts::Heading(i, operation.apkPaths.size(), path);
    summaries += heading + "\n" + (inspection.ran ? InspectionSummary(inspection.badging) : inspection.toolText) + "\n\n";
    if (inspection.ran) outputs += heading + "\n" + inspection.toolText + "\n\n";
  }
  while (!outputs.empty() && outputs.back() == '\n') outputs.pop_back();
  context.sink->SetLog(summaries + outputs);
}

}  // namespace droplet
