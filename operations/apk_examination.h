#pragma once
// The inspection of an APK, or of a bundle's base APK. Droplet's own reader gives its facts at once,
// without a process; aapt, where it is found, runs after it and its whole output goes below the
// summary, its package name taken where the two differ. Where aapt is not found the reader's facts
// are the whole inspection.
#include <optional>
#include <string>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"
#include "tools/apk_badging.h"

namespace droplet {

struct Inspection {
  std::string summary;   // the summary, or why the file could not be read (then aapt's summary, if it read it)
  std::string toolText;  // what goes below the summary: aapt's output, why it has none, or that it was not needed
  ApkBadging badging;    // its package is empty when no name was found
  std::optional<ApkIcon> icon;  // the reader's: none when it could not read the file or found no icon
};

// The app as the window shows it: none without an icon.
std::optional<InspectedApp> AppOf(const Inspection& inspection);

// Runs an inspection and keeps what it found in the context's known packages. With `showSummary`
// the reader's summary goes to the log before aapt runs (when the reader read the file). A bundle's
// summary says which of its APKs fit `device`, or, with none, which fit which devices.
Inspection InspectFile(const std::string& apkPath, const OperationContext& context, bool showSummary = false,
                       const std::optional<TargetDevice>& device = std::nullopt);

// The summary and, below it after a blank line, the rest of the inspection: the log of one inspection.
std::string InspectionLog(const Inspection& inspection);

}  // namespace droplet
