#include "operations/install_executor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "operations/device_install.h"
#include "operations/install_remedies.h"
#include "operations/install_session.h"
#include "operations/installed_version.h"
#include "operations/operation_texts.h"
#include "operations/outcome_log.h"
#include "operations/outcome_texts.h"

namespace droplet {
namespace {

using Remedies = std::vector<PendingOperation>;

// What a cell leaves behind for the log and the questions. A remedy is present only if the install
// ran far enough to be judged.
struct CellOutcome {
  OutcomeRow row;
  std::string log;  // the verdict and all that the install printed
  std::optional<Remedy> remedy;
};

// Why the installs that were declined (by device and group) do not run; empty where they go ahead.
using Declined = DeviceGrid<std::string>;

// What the device's installed version makes of each install: the log's line, and whether the
// user allowed a downgrade.
struct VersionFacts {
  std::string note;
  bool allowDowngrade = false;
};
using Versions = DeviceGrid<VersionFacts>;

// Reads the version each device has of the app of `group` (of every group without one), notes an
// upgrade or the same version, and gives the downgrades as checks, one for the devices with the
// same versions. A retry (its options chosen already) and an app whose package is not known read
// nothing.
std::vector<PreInstallCheck> ReadVersions(const InstallPlan& plan, std::optional<std::size_t> group, Versions& versions,
                                          const OperationContext& context) {
  std::vector<PreInstallCheck> downgrades;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    if (group && g != *group) continue;
    const std::optional<ApkBadging> apk = context.packages->BadgingFor(plan.groups[g].apks.front());
    if (!apk || !IsAndroidPackageName(apk->package)) continue;
    const std::size_t first = downgrades.size();
    for (std::size_t d = 0; d < plan.devices.size() && !Leaving(context); ++d) {
      const InstallRequest& install = plan.cells.At(d, g).install;
      if (install.checked || install.options.allowDowngrade) continue;
      const Capture dumped = CaptureTool(InstalledPackageCommand(plan.devices[d].serial, apk->package), context);
      const std::optional<InstalledVersion> installed = ParseInstalledVersion(dumped.text, apk->package);
      if (!installed) continue;
      const VersionStep step = StepOver(*installed, *apk);
      if (step.kind != VersionStep::Kind::Downgrade) {
        versions.At(d, g).note = step.text;
        continue;
      }
      auto same = std::find_if(downgrades.begin() + first, downgrades.end(), [&](const auto& c) { return c.problem == step.text; });
      if (same == downgrades.end()) same = downgrades.insert(downgrades.end(), {g, step.text, {}, true});
      same->devices.push_back(d);
    }
  }
  return downgrades;
}

// Asks `checks` of `group` (every group without one), each for the devices it concerns that are
// not left out already; default No.
void AskChecks(const InstallPlan& plan, const std::vector<PreInstallCheck>& checks, std::optional<std::size_t> group,
               Declined& declined, Versions& versions, const OperationContext& context) {
  for (PreInstallCheck check : checks) {
    if (group && check.group != *group) continue;
    if (Leaving(context)) return;
    std::erase_if(check.devices, [&](std::size_t d) { return !declined.At(d, check.group).empty(); });
    if (check.devices.empty()) continue;
    if (context.sink->AskYesNo(QuestionOn(plan, check.devices, check.group, PreInstallQuestion(check.problem)), false)) {
      for (std::size_t d : check.devices) versions.At(d, check.group).allowDowngrade |= check.allowsDowngrade;
      continue;
    }
    for (std::size_t d : check.devices) declined.At(d, check.group) = check.problem;
  }
}

// The plan's checks and the devices' versions for `group` (every group without one).
void CheckBeforeInstalls(const InstallPlan& plan, std::optional<std::size_t> group, Declined& declined,
                         Versions& versions, const OperationContext& context) {
  AskChecks(plan, plan.checks, group, declined, versions, context);
  AskChecks(plan, ReadVersions(plan, group, versions, context), group, declined, versions, context);
}

CellOutcome RunCell(const InstallCell& cell, const std::string& declined, const VersionFacts& version,
                    const OperationContext& context) {
  CellOutcome outcome;
  if (!declined.empty() || context.cancel.stop_requested()) {
    outcome.log = !declined.empty() ? PreInstallDeclinedText(declined) : install_session_texts::kCancelled;
    outcome.row.cause = !declined.empty() ? PreInstallDeclinedCause(declined) : install_session_texts::kCancelled;
    return outcome;
  }
  const InstallRequest& install = cell.install;
  const TargetDevice& device = install.targets.front();
  const std::string& file = install.files.front();
  InstallOptions options = install.options;
  options.allowDowngrade |= version.allowDowngrade;
  InstallRun run = RunInstall(install.files, device, options, context);
  if (!version.note.empty()) run.toolText = version.note + "\n" + run.toolText;
  const std::optional<ApkBadging> apk = context.packages->BadgingFor(file);
  InstallReport report = ReportInstall(run, InstallSubject(apk, file, device, context.codePage));
  outcome.log = std::move(report.log);
  outcome.row.succeeded = run.Succeeded();
  outcome.row.cause = std::move(report.cause);
  outcome.row.result = std::move(report.result);
  if (run.verdict) outcome.remedy = RemedyFor(*run.verdict, install, apk ? apk->package : std::string());
  return outcome;
}

HistoryEntry HistoryEntryOf(const InstallPlan& plan, std::size_t device, std::size_t group, const OutcomeRow& row) {
  return HistoryEntryOf(plan.devices[device], plan.cells.At(device, group).install.files, {},
                        outcome_table_texts::kInstallVerb, row);
}

// The row's names: the device's label and the install's file names.
OutcomeRow Named(OutcomeRow row, const InstallPlan& plan, std::size_t device, std::size_t group, CodePage codePage) {
  row.device = plan.devices[device].Name();
  row.file = FileNamesText(plan.groups[group].apks, codePage);
  row.files = plan.groups[group].apks.size();
  return row;
}

OperationContext ForCell(const OperationContext& context, std::size_t cell) {
  OperationContext forCell = context;
  forCell.progressCell = cell;
  return forCell;
}

// One device: each install in turn, its check just before it and its remedy's question with its
// verdict in sight.
Remedies RunOnOneDevice(const InstallPlan& plan, const OperationContext& context) {
  const bool fileByFile = plan.layout == InstallLayout::FileByFile;
  Declined declined(1, plan.groups.size());
  Versions versions(1, plan.groups.size());
  RemedyCollector remedies;
  Remedies queued;
  OutcomeLog log;
  HistoryRecorder history(context.history);
  std::string last;
  for (std::size_t g = 0; g < plan.groups.size(); ++g) {
    if (Leaving(context)) return {};
    const InstallCell& cell = plan.cells.At(0, g);
    const std::string above = fileByFile ? log.Next(cell.heading) : "";
    if (fileByFile) context.sink->SetLog(above);
    CheckBeforeInstalls(plan, g, declined, versions, context);
    CellOutcome outcome = RunCell(cell, declined.At(0, g), versions.At(0, g), ForCell(context, g));
    context.progress->Done(g);
    if (!Leaving(context)) history.Keep(HistoryEntryOf(plan, 0, g, outcome.row));
    if (outcome.remedy && !Leaving(context)) {
      remedies.Add(0, g, std::move(*outcome.remedy));
      context.sink->SetLog(above + outcome.log);
      const Remedies yes = remedies.Ask(plan, context);
      queued.insert(queued.end(), yes.begin(), yes.end());
    }
    last = outcome.log;
    log.Add(outcome.log, Named(std::move(outcome.row), plan, 0, g, context.codePage));
  }
  if (Leaving(context)) return {};  // the program ends: nothing more to tell
  if (!fileByFile) {
    context.sink->SetLog(last + history.LogEnd(false));
    return queued;
  }
  const std::string summary =
      outcome_table_texts::FilesSummary(log.SucceededFiles(), log.Files(), outcome_table_texts::kInstallVerb);
  context.sink->SetLog(log.Text(summary, OutcomeColumns::File, MeasureInLog(*context.sink, context.codePage)) +
                       history.LogEnd(true));
  return queued;
}

// Several devices side by side: every check first, then the installs, then the log, then the remedies.
Remedies RunSideBySide(const InstallPlan& plan, const OperationContext& context, std::size_t maxConcurrent) {
  Declined declined(plan.devices.size(), plan.groups.size());
  Versions versions(plan.devices.size(), plan.groups.size());
  CheckBeforeInstalls(plan, std::nullopt, declined, versions, context);
  DeviceGrid<CellOutcome> outcomes(plan.devices.size(), plan.groups.size());
  HistoryRecorder history(context.history);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t d = next++; d < plan.devices.size(); d = next++) {
      for (std::size_t g = 0; g < plan.groups.size() && !Leaving(context); ++g) {
        CellOutcome& outcome = outcomes.At(d, g);
        try {
          outcome = RunCell(plan.cells.At(d, g), declined.At(d, g), versions.At(d, g),
                            ForCell(context, d * plan.groups.size() + g));
        } catch (const std::exception& error) {
          outcome.row = OutcomeRow{};
          outcome.row.cause = OperationFailedText(error.what());
        }
        context.progress->Done(d * plan.groups.size() + g);
        if (!Leaving(context)) history.Keep(HistoryEntryOf(plan, d, g, outcome.row));
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    const std::size_t count = std::min(plan.devices.size(), std::max<std::size_t>(maxConcurrent, 1));
    for (std::size_t i = 0; i < count; ++i) {
      try {
        workers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no more threads to be had: those started share the work
      }
    }
    if (workers.empty()) work();
  }
  if (Leaving(context)) return {};

  OutcomeLog log;
  RemedyCollector remedies;
  for (std::size_t d = 0; d < plan.devices.size(); ++d) {
    for (std::size_t g = 0; g < plan.groups.size(); ++g) {
      CellOutcome& outcome = outcomes.At(d, g);
      log.Next(plan.cells.At(d, g).heading);
      log.Add(outcome.log, Named(outcome.row, plan, d, g, context.codePage));
      if (outcome.remedy) remedies.Add(d, g, std::move(*outcome.remedy));
    }
  }
  const MeasureTexts measure = MeasureInLog(*context.sink, context.codePage);
  if (plan.groups.size() == 1) {
    context.sink->SetLog(log.Text(multi_device_texts::Summary(log.Succeeded(), plan.devices.size()),
                                  OutcomeColumns::Device, measure) +
                         history.LogEnd(true));
  } else {
    std::size_t files = 0;
    for (const InstallGroup& group : plan.groups) files += group.apks.size();
    const std::string summary =
        outcome_table_texts::FilesOnDevicesSummary(files, plan.devices.size(), log.Succeeded(), log.Items());
    context.sink->SetLog(log.Text(summary, OutcomeColumns::DeviceAndFile, measure) + history.LogEnd(true));
  }
  return remedies.Ask(plan, context);
}

}  // namespace

std::vector<PendingOperation> ExecuteInstall(const InstallPlan& plan, const OperationContext& context,
                                             std::size_t maxConcurrent) {
  if (plan.devices.empty() || plan.groups.empty()) return {};
  OperationContext counted = context;
  counted.progress = std::make_shared<InstallProgressTally>(context.sink, plan.devices.size() * plan.groups.size());
  // The bar goes however the run ends.
  struct Finish {
    InstallProgressTally& tally;
    ~Finish() { tally.Finish(); }
  } const finish{*counted.progress};
  if (plan.devices.size() == 1) return RunOnOneDevice(plan, counted);
  return RunSideBySide(plan, counted, maxConcurrent);
}

}  // namespace droplet
