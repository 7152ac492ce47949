#pragma once
// Installs files (APKs, the APKs of one app together, bundles) on several devices side by side, at
// most four devices at a time, each device's files one after the other, and tells for each device
// and file whether it worked and why not. A problem found before the installs, and each remedy the
// failures offer once they are shown, is asked once for all the devices it concerns.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "operations/operation_context.h"
#include "operations/outcome_table.h"
#include "operations/pending_operation.h"
#include "operations/remedies.h"

namespace droplet {

struct DeviceInstallOutcome {
  OutcomeRow row;   // the device's label (and the files' names, when there are several installs)
  std::string log;  // the verdict and all that the install printed
  std::optional<Remedy> remedy;  // what the failure offers on this device
};

inline constexpr std::size_t kMaxConcurrentInstalls = 4;

// The check before the installs (the app's lowest Android, its native code): each problem is asked
// once for the devices it concerns, default No. What was declined, by outcome (device by device, each
// device's installs in turn); empty where the install goes ahead.
std::vector<std::string> AskBeforeInstalls(const std::vector<std::vector<std::string>>& groups,
                                           const std::vector<TargetDevice>& devices, const OperationContext& context);

// `groups`: the installs each device gets (InstallGroups). One outcome per device and install,
// device by device in the order of `devices`; one failing does not stop the others. An install
// whose problem was `declined` (AskBeforeInstalls) does not run, and its outcome says why.
std::vector<DeviceInstallOutcome> InstallOnDevices(const std::vector<std::vector<std::string>>& groups,
                                                   const std::vector<TargetDevice>& devices,
                                                   const OperationContext& context, const InstallOptions& options = {},
                                                   const std::vector<std::string>& declined = {},
                                                   std::size_t maxConcurrent = kMaxConcurrentInstalls);

// The log: each outcome's output under its label, then the summary and the table.
std::string MultiDeviceLogText(const std::vector<DeviceInstallOutcome>& outcomes, std::size_t devices);

// Asks each remedy of `outcomes` (made by InstallOnDevices for `operation`'s `groups`) once, naming
// its devices, and gives what the Yes answers queue: a retry on several devices as one install on
// them all, and otherwise each device's own operations.
std::vector<PendingOperation> AskDeviceRemedies(const AllDevicesInstallOperation& operation,
                                                const std::vector<std::vector<std::string>>& groups,
                                                const std::vector<DeviceInstallOutcome>& outcomes,
                                                const OperationContext& context);

}  // namespace droplet
