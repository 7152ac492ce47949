#include "operations/apk_reading.h"

#include "apk/apk_reader.h"
#include "operations/bundle_install.h"
#include "operations/file_probe.h"
#include "operations/known_packages.h"
#include "tools/shown_text.h"
#include "tools/tool_output.h"

namespace droplet {

ApkBadging BadgingOf(const ApkFacts& facts, CodePage codePage) {
  // Texts of the file, escaped where they could break a line or pass for Droplet's own words; a
  // valid package name or ABI name is left as it is.
  ApkBadging badging;
  badging.package = ShownName(facts.package, codePage);
  // A manifest without a version code gives 0, which aapt leaves out as well.
  if (facts.versionCode != 0) badging.versionCode = std::to_string(facts.versionCode);
  badging.versionName = ShownName(facts.versionName, codePage);
  badging.label = ShownName(facts.label, codePage);
  badging.minSdk = facts.minSdk;
  badging.targetSdk = facts.targetSdk;
  badging.abis = ShownNames(facts.abis, codePage);
  return badging;
}

std::optional<std::string> PackageOf(const std::string& apkFile, const OperationContext& context) {
  const ApkReadResult read = ReadApkFacts(apkFile);
  if (read.error == ApkError::None) {
    if (read.facts.package.empty()) return std::nullopt;
    return ShownName(read.facts.package, context.codePage);
  }
  const Capture capture = CaptureTool(InspectCommand(apkFile), context);
  if (capture.start != StartResult::Started || capture.left) return std::nullopt;
  return ParsePackageName(capture.text, context.codePage);
}

void ReadUninspectedFiles(const std::vector<std::string>& files, const OperationContext& context) {
  for (const std::string& file : files) {
    if (Leaving(context)) return;
    if (context.packages->BadgingFor(file)) continue;
    const std::optional<FileFacts> read = ProbePath(file);  // the file as it is read
    const BundleBase base = IsBundlePath(file) ? UnpackBundleBase(file, context) : BundleBase{{}, file, nullptr};
    if (!base.error.empty()) continue;
    const ApkReadResult facts = ReadApkFacts(base.file);
    if (facts.error != ApkError::None || facts.facts.package.empty()) continue;
    const ApkBadging badging = BadgingOf(facts.facts, context.codePage);
    context.packages->Remember(file, badging.package, badging, read);
  }
}

}  // namespace droplet
