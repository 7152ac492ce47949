#pragma once
// Operations on several files: each file (or the APKs of one app together) in turn, each under a
// heading of its own with its own verdict, and a table of the outcomes at the end.
#include <vector>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"

namespace droplet {

// Returns the operations of the remedies the user said Yes to.
std::vector<PendingOperation> InstallFiles(const InstallFilesOperation& operation, const OperationContext& context);
// Each file's package once: a second file of an app already uninstalled is not uninstalled again.
void UninstallFiles(const UninstallFilesOperation& operation, const OperationContext& context);
// Every file's summary first, then every file's aapt output.
void InspectFiles(const InspectFilesOperation& operation, const OperationContext& context);

}  // namespace droplet
