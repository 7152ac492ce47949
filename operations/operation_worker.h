#pragma once
// Runs one operation on the worker thread: the caption says that it runs; the log gets what it came
// to and then the tool's whole output; an inspection's findings are kept; a failure that has a
// remedy asks whether to try it.
#include <chrono>
#include <memory>
#include <vector>
#include <stop_token>

#include "operations/known_packages.h"
#include "operations/operation_sink.h"
#include "operations/operation_texts.h"
#include "operations/pending_operation.h"
#include "tools/code_page.h"

namespace droplet {

struct OperationContext {
  std::shared_ptr<OperationSink> sink;
  std::shared_ptr<KnownPackages> packages;
  CodePage codePage = SystemCodePage();
  std::chrono::milliseconds toolBound = kToolBound;  // how long one tool may run
  std::stop_token stop;  // the running operation's: its tool is ended when its device goes
  std::stop_token leave;  // the program ends: the worker stops waiting and the tool is left to finish
};

// Ends with the caption "处理完成" whatever happens; a failure is shown as a message first.
// Returns the operations of the remedies the user said Yes to, to be queued after those waiting.
std::vector<PendingOperation> OperationWorker(const PendingOperation& operation, const OperationContext& context);

}  // namespace droplet
