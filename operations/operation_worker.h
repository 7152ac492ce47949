#pragma once
// Runs one operation on the worker thread: the caption says that it runs, the tool's output goes
// into the log, an inspection's package name is kept.
#include <memory>

#include "operations/known_packages.h"
#include "operations/operation_sink.h"
#include "operations/pending_operation.h"
#include "tools/code_page.h"

namespace droplet {

struct OperationContext {
  std::shared_ptr<OperationSink> sink;
  std::shared_ptr<KnownPackages> packages;
  CodePage codePage = SystemCodePage();
};

// Ends with the caption "处理完成" whatever happens; a failure is shown as a message first.
void OperationWorker(const PendingOperation& operation, const OperationContext& context);

}  // namespace droplet
