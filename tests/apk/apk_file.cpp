#include "tests/apk/apk_file.h"

#include "apk/binary_xml.h"
#include "tests/apk/res_builder.h"
#include "tests/tools/zip/zip_builder.h"

namespace droplet::test {

std::string ApkBytes(const ApkSpec& spec) {
  XmlBuilder xml(true, true);
  std::vector<XmlAttr> manifest = {PlainString("package", spec.package)};
  if (spec.versionCode != 0) manifest.push_back(AndroidAttr("versionCode", 0x0101021b, Int(spec.versionCode)));
  if (!spec.versionName.empty()) manifest.push_back(AndroidString("versionName", 0x0101021c, spec.versionName));
  xml.Namespace("android", std::string(kAndroidNamespace)).Start("manifest", manifest);
  if (spec.minSdk != 0 || spec.targetSdk != 0) {
    std::vector<XmlAttr> sdk;
    if (spec.minSdk != 0) sdk.push_back(AndroidAttr("minSdkVersion", 0x0101020c, Int(spec.minSdk)));
    if (spec.targetSdk != 0) sdk.push_back(AndroidAttr("targetSdkVersion", 0x01010270, Int(spec.targetSdk)));
    xml.Start("uses-sdk", sdk).End();
  }
  std::vector<XmlAttr> application;
  if (!spec.label.empty()) application.push_back(AndroidString("label", 0x01010001, spec.label));
  if (!spec.iconPng.empty()) application.push_back(AndroidAttr("icon", 0x01010002, Ref(ResId(kMipmapType, 0))));
  xml.Start("application", application).End().End();
  std::vector<ZipBuildEntry> entries = {{"AndroidManifest.xml", xml.Bytes()}};
  if (!spec.iconPng.empty()) {
    constexpr char kIconPath[] = "res/mipmap-xxhdpi-v4/ic_launcher.png";
    TableBuilder table;
    table.Type({kMipmapType, {"", "", 480}, {Str(table.String(kIconPath))}});
    entries.push_back({"resources.arsc", table.Bytes(), false});
    entries.push_back({kIconPath, spec.iconPng, false});
  }
  for (const std::string& abi : spec.abis) entries.push_back({"lib/" + abi + "/libapp.so", "ELF"});
  return BuildZip(entries);
}

}  // namespace droplet::test
