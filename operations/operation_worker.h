#pragma once
// Runs one operation on the worker thread: the caption says that it runs; the log gets what it came
// to and then the tool's whole output; an inspection's findings are kept; a failure that has a
// remedy asks whether to try it.
#include <vector>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"

namespace droplet {

// Ends with the caption "处理完成" whatever happens; a failure is shown as a message first.
// Returns the operations of the remedies the user said Yes to, to be queued after those waiting.
std::vector<PendingOperation> OperationWorker(const PendingOperation& operation, const OperationContext& context);

}  // namespace droplet
