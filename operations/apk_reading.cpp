#include "operations/apk_reading.h"

#include "apk/apk_reader.h"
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

}  // namespace droplet
