#pragma once
// Runs an install plan: each device's installs one after the other, several devices side by side (at
// most four at a time); one failing does not stop the others. The problems found before the installs
// and the remedies the failures offer are each asked once for the devices they concern: on one
// device as each install comes (its verdict in sight), on several before and after all the installs.
#include <cstddef>
#include <vector>

#include "operations/install_plan.h"
#include "operations/operation_context.h"

namespace droplet {

inline constexpr std::size_t kMaxConcurrentInstalls = 4;

// Shows the log as the plan's layout tells it; gives the operations of the remedies the user said Yes to.
std::vector<PendingOperation> ExecuteInstall(const InstallPlan& plan, const OperationContext& context,
                                             std::size_t maxConcurrent = kMaxConcurrentInstalls);

}  // namespace droplet
