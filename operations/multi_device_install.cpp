#include "operations/multi_device_install.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "operations/device_install.h"
#include "operations/operation_texts.h"

namespace droplet {
namespace {

DeviceInstallOutcome InstallOn(const std::vector<std::string>& apks, const TargetDevice& device,
                               const OperationContext& context) {
  DeviceInstallOutcome outcome;
  const InstallRun run = RunInstall(apks, device.serial, {}, context);
  const OutcomeSubject subject = InstallSubject(context.packages->BadgingFor(apks.front()), apks.front(), device, context.codePage);
  InstallReport report = ReportInstall(run, subject);
  outcome.log = std::move(report.log);
  outcome.row.succeeded = run.Succeeded();
  outcome.row.cause = std::move(report.cause);
  return outcome;
}

}  // namespace

std::vector<DeviceInstallOutcome> InstallOnDevices(const std::vector<std::vector<std::string>>& groups,
                                                   const std::vector<TargetDevice>& devices,
                                                   const OperationContext& context, std::size_t maxConcurrent) {
  std::vector<DeviceInstallOutcome> outcomes(devices.size() * groups.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t d = next++; d < devices.size(); d = next++) {
      const std::string& label = devices[d].Name();
      for (std::size_t g = 0; g < groups.size() && !Leaving(context); ++g) {
        DeviceInstallOutcome& outcome = outcomes[d * groups.size() + g];
        try {
          outcome = InstallOn(groups[g], devices[d], context);
        } catch (const std::exception& error) {
          outcome.row.cause = OperationFailedText(error.what());
        }
        outcome.row.name = groups.size() == 1 ? label : label + "：" + PathsText(groups[g]);
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    const std::size_t count = std::min(devices.size(), std::max<std::size_t>(maxConcurrent, 1));
    for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
  }
  return outcomes;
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
  text += outcomes.size() == devices ? multi_device_texts::Summary(installed, devices)
                                     : outcome_table_texts::Summary(installed, outcomes.size(), outcome_table_texts::kInstallVerb);
  return text + "\n" + OutcomeTable(rows, outcome_table_texts::kDeviceColumn);
}

}  // namespace droplet
