/*
 * Installs groups of files on several devices with a small pool of threads, and handles the
 * questions before and after. AskBeforeInstalls yields the declined problems, InstallOnDevices
 * skips those and returns the outcomes, MultiDeviceLogText formats them and AskDeviceRemedies
 * turns their remedies into queued work. The declined list and the outcomes share one flat order:
 * device d and group g sit at d * groups.size() + g, so the same groups and devices, in the same
 * order, must be used throughout.
 */
#include "operations/multi_device_install.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "operations/device_install.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"

namespace droplet {
namespace {

DeviceInstallOutcome InstallOn(const std::vector<std::string>& apks, const TargetDevice& device,
                               const InstallOptions& options, const OperationContext& context) {
  DeviceInstallOutcome outcome;
  const InstallRun run = RunInstall(apks, device.serial, options, context);
  // Without a current entry for the first APK there is no badging, and the remedy is then made
  // with an empty package name.
  const std::optional<ApkBadging> apk = context.packages->BadgingFor(apks.front());
  const OutcomeSubject subject = InstallSubject(apk, apks.front(), device, context.codePage);
  InstallReport report = ReportInstall(run, subject);
  outcome.log = std::move(report.log);
  outcome.row.succeeded = run.Succeeded();
  outcome.row.cause = std::move(report.cause);
  if (run.verdict) {
    InstallOperation install{device, apks.front(), options};
    install.moreApks.assign(apks.begin() + 1, apks.end());
    outcome.remedy = RemedyFor(*run.verdict, install, apk ? apk->package : std::string());
  }
  return outcome;
}

// What a question for the devices of `names` says; with several installs, it names the files too.
std::string OnDevicesQuestion(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& groups,
                              std::size_t group, const std::string& question) {
  return multi_device_texts::OnDevicesQuestion(names, groups.size() == 1 ? "" : PathsText(groups[group]), question);
}

// One remedy question for one install and the devices whose failure offers it.
struct DevicesRemedy {
  std::size_t group = 0;
  std::string question;
  bool defaultYes = true;
  std::vector<TargetDevice> devices;
  std::vector<std::vector<PendingOperation>> operations;  // each device's
};

std::vector<DevicesRemedy> RemediesByQuestion(const std::vector<std::vector<std::string>>& groups,
                                              const std::vector<TargetDevice>& devices,
                                              const std::vector<DeviceInstallOutcome>& outcomes) {
  std::vector<DevicesRemedy> remedies;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const std::optional<Remedy>& remedy = outcomes[i].remedy;
    if (!remedy) continue;
    // Undoes the flat index: with 2 groups, outcome 5 is group 5 % 2 = 1 on device 5 / 2 = 2.
    const std::size_t group = i % groups.size();
    // The question text is part of the key, and the first device to offer it also sets defaultYes
    // for those that join.
    auto same = std::find_if(remedies.begin(), remedies.end(), [&](const DevicesRemedy& r) {
      return r.group == group && r.question == remedy->question;
    });
    if (same == remedies.end()) {
      same = remedies.insert(remedies.end(), DevicesRemedy{group, remedy->question, remedy->defaultYes});
    }
    same->devices.push_back(devices[i / groups.size()]);
    same->operations.push_back(remedy->operations);
  }
  return remedies;
}

// A retry with one more option: the remedy's only operation, an install.
const InstallOperation* RetryOf(const std::vector<PendingOperation>& operations) {
  return operations.size() == 1 ? std::get_if<InstallOperation>(&operations.front()) : nullptr;
}

}  // namespace

std::vector<std::string> AskBeforeInstalls(const std::vector<std::vector<std::string>>& groups,
                                           const std::vector<TargetDevice>& devices, const OperationContext& context) {
  // An empty string means go ahead, so a group without badging, or a question never reached,
  // leaves its slots free to install.
  std::vector<std::string> declined(devices.size() * groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::optional<ApkBadging> apk = context.packages->BadgingFor(groups[g].front());
    if (!apk) continue;
    // Each problem with the devices it concerns, in the order they first come.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> problems;
    for (std::size_t d = 0; d < devices.size(); ++d) {
      const TargetDevice& device = devices[d];
      for (const std::string& problem : PreInstallProblems(*apk, device.sdk, device.release, device.abis)) {
        auto same = std::find_if(problems.begin(), problems.end(), [&](const auto& p) { return p.first == problem; });
        if (same == problems.end()) same = problems.insert(problems.end(), {problem, {}});
        same->second.push_back(d);
      }
    }
    // Asked only after the loop over the devices, so that a question can name all that share the
    // problem. If devices 0 and 1 share one problem and 1 has a second, a No to the first leaves
    // out both, and the second is not asked.
    for (auto& [problem, concerned] : problems) {
      if (Leaving(context)) return declined;
      // A device already left out is not asked about again.
      std::erase_if(concerned, [&](std::size_t d) { return !declined[d * groups.size() + g].empty(); });
      if (concerned.empty()) continue;
      std::vector<std::string> names;
      for (std::size_t d : concerned) names.push_back(devices[d].Name());
      if (context.sink->AskYesNo(OnDevicesQuestion(names, groups, g, PreInstallQuestion(problem)), false)) continue;
      for (std::size_t d : concerned) declined[d * groups.size() + g] = problem;
    }
  }
  return declined;
}

std::vector<DeviceInstallOutcome> InstallOnDevices(const std::vector<std::vector<std::string>>& groups,
                                                   const std::vector<TargetDevice>& devices,
                                                   const OperationContext& context, const InstallOptions& options,
                                                   const std::vector<std::string>& declined, std::size_t maxConcurrent) {
  // Sized before the threads start and not resized while they run, so each worker writes its own
  // slots without a lock.
  std::vector<DeviceInstallOutcome> outcomes(devices.size() * groups.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // Taking a number from next claims a whole device for one worker, so this call's installs on
    // one device never overlap. A worker ends at its first number past the last device.
    for (std::size_t d = next++; d < devices.size(); d = next++) {
      const std::string& label = devices[d].Name();
      // Leaving is looked at between installs; slots not reached keep their default outcome,
      // without even a name set here.
      for (std::size_t g = 0; g < groups.size() && !Leaving(context); ++g) {
        const std::size_t at = d * groups.size() + g;
        DeviceInstallOutcome& outcome = outcomes[at];
        try {
          // declined may be shorter than the grid, or empty as by default; a missing slot counts
          // as not declined.
          if (at < declined.size() && !declined[at].empty()) {
            outcome.log = PreInstallDeclinedText(declined[at]);
            outcome.row.cause = FirstLineOf(outcome.log);
          } else {
            outcome = InstallOn(groups[g], devices[d], options, context);
          }
        } catch (const std::exception& error) {
          // An exception that left a thread's function would end the program, so a std::exception
          // becomes this outcome's cause and the worker goes on to the next group.
          outcome.row.cause = OperationFailedText(error.what());
        }
        // Set last, because the assignment from InstallOn replaces the whole row.
        outcome.row.name = groups.size() == 1 ? label : label + "：" + PathsText(groups[g]);
      }
    }
  };
  {
    // The inner scope makes the jthreads join at its end, before outcomes is returned.
    std::vector<std::jthread> workers;
    // A maxConcurrent of 0 still gives one worker, and there are no more workers than devices: 6
    // devices with 4 allowed give 4, and 2 devices give 2.
    const std::size_t count = std::min(devices.size(), std::max<std::size_t>(maxConcurrent, 1));
    for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
  }
  return outcomes;
}

std::vector<PendingOperation> AskDeviceRemedies(const AllDevicesInstallOperation& operation,
                                                const std::vector<std::vector<std::string>>& groups,
                                                const std::vector<DeviceInstallOutcome>& outcomes,
                                                const OperationContext& context) {
  std::vector<PendingOperation> queued;
  for (DevicesRemedy& remedy : RemediesByQuestion(groups, operation.devices, outcomes)) {
    if (Leaving(context)) return {};
    const std::vector<std::string>& group = groups[remedy.group];
    std::vector<std::string> names;
    for (const TargetDevice& device : remedy.devices) names.push_back(device.Name());
    if (!context.sink->AskYesNo(OnDevicesQuestion(names, groups, remedy.group, remedy.question), remedy.defaultYes)) {
      continue;
    }
    const std::vector<FileHold> holds = GroupHolds(group, operation.apkPaths, operation.keep);
    const InstallOperation* retry = RetryOf(remedy.operations.front());
    if (remedy.devices.size() > 1 && retry) {
      queued.push_back(AllDevicesInstallOperation{remedy.devices, group, holds, retry->options, true});
      continue;
    }
    // The devices' operations are queued separately, so each install and inspection gets the joint
    // hold of the group's files.
    const FileHold joint = JointHold(holds);
    for (std::vector<PendingOperation>& operations : remedy.operations) {
      for (PendingOperation& next : operations) {
        if (auto* install = std::get_if<InstallOperation>(&next)) install->keep = joint;
        if (auto* inspect = std::get_if<InspectThenUninstallOperation>(&next)) inspect->keep = joint;
        queued.push_back(std::move(next));
      }
    }
  }
  return queued;
}

std::string MultiDeviceLogText(const std::vector<DeviceInstallOutcome>& outcomes, std::size_t devices) {
  std::string text;
  std::vector<OutcomeRow> rows;
  std::size_t installed = 0;
  for (const DeviceInstallOutcome& outcome : outcomes) {
    text += "【" + outcome.row.name + "】\n" + outcome.log + "\n\n";
    rows.push_back(outcome.row);
    installed += outcome.row.succeeded;
  }
  // Equal counts mean one install per device, so devices can be counted; 3 devices with 2 groups
  // give 6 outcomes, and the summary then counts installs instead.
  text += outcomes.size() == devices ? multi_device_texts::Summary(installed, devices)
                                     : outcome_table_texts::Summary(installed, outcomes.size(), outcome_table_texts::kInstallVerb);
  return text + "\n" + OutcomeTable(rows, outcome_table_texts::kDeviceColumn);
}

}  // namespace droplet
