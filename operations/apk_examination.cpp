#include "operations/apk_examination.h"

#include "apk/apk_reader.h"
#include "apk/apk_signer.h"
#include "apk/apk_texts.h"
#include "operations/apk_reading.h"
#include "operations/bundle_install.h"
#include "operations/bundle_summary.h"
#include "operations/file_probe.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"
#include "tools/tool_output.h"

namespace droplet {
namespace {

// The summary of the APK that was read and, for a bundle, the bundle's own lines after it, the
// ABIs of its splits among the base APK's.
struct Summarizer {
  const BundleLayout& layout;
  std::optional<DeviceTraits> device;
  CodePage codePage;
  std::string operator()(const ApkBadging& badging) const {
    if (!layout.ok || badging.package.empty()) return InspectionSummary(badging);
    ApkBadging shown = badging;
    shown.abis = BundleAbis(layout, badging.abis);
    return InspectionSummary(shown) + "\n" + BundleSummary(layout, device, codePage);
  }
};

// The device's traits where its ABIs are known; else a bundle's summary tells every device's part.
std::optional<DeviceTraits> TraitsFor(const std::optional<TargetDevice>& device) {
  if (!device || device->abis.empty()) return std::nullopt;
  return TraitsOf(device->abis, device->density);
}

// What aapt adds to what the reader found (`inspection`, whose summary is still empty when the
// reader could not read the file, `readerError` saying why).
void AddToolAnswer(Inspection& inspection, const std::string& readerError, const Capture& capture,
                   const Summarizer& summaryOf, const OperationContext& context) {
  const bool readerRead = readerError.empty();
  if (capture.start == StartResult::ToolNotFound) {
    if (readerRead) inspection.toolText = inspection_texts::kAaptNotNeeded;
    return;
  }
  inspection.toolText = LogTextFor(capture, "aapt", context.toolBound);
  const std::optional<std::string> package =
      capture.start == StartResult::Started ? ParsePackageName(capture.text, context.codePage) : std::nullopt;
  if (!package) return;
  if (!readerRead) {
    inspection.badging = ParseBadging(capture.text, context.codePage);
    inspection.badging.package = *package;
    inspection.summary = readerError + "\n" + summaryOf(inspection.badging);
  } else if (*package != inspection.badging.package) {
    const std::string readerPackage = inspection.badging.package;
    inspection.badging.package = *package;
    inspection.summary = summaryOf(inspection.badging) + "\n" + inspection_texts::PackageNamesDiffer(*package, readerPackage);
  }
}

}  // namespace

Inspection InspectFile(const std::string& apkPath, const OperationContext& context, bool showSummary,
                       const std::optional<TargetDevice>& device) {
  const std::optional<FileFacts> inspected = ProbePath(apkPath);  // the file as it is read
  Inspection inspection;
  // A bundle's inspection is its base APK's, unpacked for as long as the inspection reads it.
  const BundleBase base = IsBundlePath(apkPath) ? UnpackBundleBase(apkPath, context) : BundleBase{{}, apkPath, nullptr};
  if (!base.error.empty()) {
    inspection.summary = base.error;
    return inspection;
  }
  const Summarizer summaryOf{base.layout, TraitsFor(device), context.codePage};
  const ApkReadResult read = ReadApkFacts(base.file);
  const std::string readerError = ApkErrorText(read.error);
  if (read.error == ApkError::None && !read.facts.package.empty()) {
    inspection.badging = BadgingOf(read.facts, context.codePage);
    inspection.summary = summaryOf(inspection.badging);
    inspection.icon = read.facts.icon;
  } else {
    inspection.summary = readerError.empty() ? InspectionSummary({}) : readerError;
  }
  if (showSummary && !inspection.badging.package.empty()) context.sink->SetLog(inspection.summary);
  // The signature is checked after the summary is shown: its digest reads the whole file.
  if (read.error == ApkError::None) {
    inspection.summary += "\n" + ApkSignatureText(ReadApkSignature(base.file));
    if (showSummary && !inspection.badging.package.empty()) context.sink->SetLog(inspection.summary);
  }
  const Capture capture = CaptureTool(InspectCommand(base.file), context);
  if (capture.left) return inspection;  // the program ends: nothing more to keep or tell
  AddToolAnswer(inspection, inspection.badging.package.empty() ? inspection.summary : std::string(), capture, summaryOf, context);
  if (!inspection.badging.package.empty()) {
    context.packages->Remember(apkPath, inspection.badging.package, inspection.badging, inspected);
  }
  return inspection;
}

std::optional<InspectedApp> AppOf(const Inspection& inspection) {
  if (!inspection.icon || inspection.badging.package.empty()) return std::nullopt;
  const std::string& label = inspection.badging.label;
  return InspectedApp{*inspection.icon, label.empty() ? inspection.badging.package : label};
}

std::string InspectionLog(const Inspection& inspection) {
  return inspection.toolText.empty() ? inspection.summary : VerdictLog(inspection.summary, inspection.toolText);
}

}  // namespace droplet
