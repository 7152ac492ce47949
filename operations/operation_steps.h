#pragma once
// The steps that inspections and uninstalls are made of, each on one file or package and one device,
// each giving the log text that tells what it came to: an operation on one file shows one step, an
// operation on several files shows each step under its file's name. (Installs: install_executor.h.)
#include <string>
#include <vector>

#include "operations/apk_examination.h"
#include "operations/operation_context.h"
#include "operations/pending_operation.h"

namespace droplet {

struct StepOutcome {
  std::string log;             // the verdict, a blank line, the tool's output
  bool succeeded = false;
  std::string cause;           // the failure in one line; empty after a success
};

StepOutcome UninstallStep(const TargetDevice& device, const std::string& package, const OperationContext& context);

// What the log says of a file whose inspection found no package.
StepOutcome PackageNotFoundStep(const Inspection& inspection, const std::string& apkPath);

// An uninstall whose package is not known: the file is inspected first.
StepOutcome InspectThenUninstallStep(const TargetDevice& device, const std::string& apkPath,
                                     const OperationContext& context);

}  // namespace droplet
