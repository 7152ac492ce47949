#pragma once
// Operations on several files: each file in turn, each under a heading of its own with its own
// verdict, and a table of the outcomes at the end (installs: install_executor.h).
#include <vector>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"

namespace droplet {

// Each file's package once: a second file of an app already uninstalled is not uninstalled again.
void UninstallFiles(const UninstallFilesOperation& operation, const OperationContext& context);
// Every file's summary first, then every file's aapt output.
void InspectFiles(const InspectFilesOperation& operation, const OperationContext& context);

}  // namespace droplet
