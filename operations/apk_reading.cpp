#include "operations/apk_reading.h"

#include "apk/apk_reader.h"
#include "tools/tool_output.h"

namespace droplet {
namespace {

std::string InCodePage(std::string text, CodePage codePage) {
  ConvertUtf8ToAnsi(text, codePage);
  return text;
}

}  // namespace

ApkBadging BadgingOf(const ApkFacts& facts, CodePage codePage) {
  ApkBadging badging;
  badging.package = InCodePage(facts.package, codePage);
  // A manifest without a version code gives 0, which aapt leaves out as well.
  if (facts.versionCode != 0) badging.versionCode = std::to_string(facts.versionCode);
  badging.versionName = InCodePage(facts.versionName, codePage);
  badging.label = InCodePage(facts.label, codePage);
  badging.minSdk = facts.minSdk;
  badging.targetSdk = facts.targetSdk;
  badging.abis = facts.abis;  // ABI names are ASCII
  return badging;
}

std::optional<std::string> PackageOf(const std::string& apkFile, const OperationContext& context) {
  const ApkReadResult read = ReadApkFacts(apkFile);
  if (read.error == ApkError::None) {
    if (read.facts.package.empty()) return std::nullopt;
    return InCodePage(read.facts.package, context.codePage);
  }
  const Capture capture = CaptureTool(InspectCommand(apkFile), context);
  if (capture.start != StartResult::Started || capture.left) return std::nullopt;
  return ParsePackageName(capture.text, context.codePage);
}

}  // namespace droplet
