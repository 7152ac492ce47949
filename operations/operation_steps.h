#pragma once
// The steps that inspections and uninstalls are made of, each on one file or package and one device,
// each giving the log text that tells what it came to: an operation on one file shows one step, an
// operation on several files shows each step under its file's name. (Installs: install_executor.h.)
#include <string>
#include <vector>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"
#include "tools/apk_badging.h"

namespace droplet {

struct Inspection {
  std::string toolText;  // aapt's output, or why there is none
  bool ran = false;
  ApkBadging badging;    // its package is empty when no name was found
};

// Runs an inspection and keeps what it found in the context's known packages.
Inspection InspectFile(const std::string& apkPath, const OperationContext& context);

struct StepOutcome {
  std::string log;             // the verdict, a blank line, the tool's output
  bool succeeded = false;
  std::string cause;           // the failure in one line; empty after a success
};

StepOutcome UninstallStep(const TargetDevice& device, const std::string& package, const OperationContext& context);

// What the log says of a file whose inspection found no package (or did not run).
StepOutcome PackageNotFoundStep(const Inspection& inspection, const std::string& apkPath);

// An uninstall whose package is not known: the file is inspected first.
StepOutcome InspectThenUninstallStep(const TargetDevice& device, const std::string& apkPath,
                                     const OperationContext& context);

}  // namespace droplet
