/*
 * Assembles the APK in memory: the manifest is written element by element and becomes the
 * archive's first entry, followed by the icon's table and picture and then the libraries. The icon
 * alone passes through the table: the manifest holds a reference, which the table resolves to the
 * picture's path.
 */
#include "tests/apk/apk_file.h"

#include "apk/binary_xml.h"
#include "tests/apk/res_builder.h"
#include "tests/tools/zip/zip_builder.h"

namespace droplet::test {

std::string ApkBytes(const ApkContents& contents) {
  XmlBuilder xml(true, true);
  std::vector<XmlAttr> manifest = {PlainString("package", contents.package)};
  if (contents.versionCode != 0) manifest.push_back(AndroidAttr("versionCode", 0x0101021b, Int(contents.versionCode)));
  if (!contents.versionName.empty()) manifest.push_back(AndroidString("versionName", 0x0101021c, contents.versionName));
  xml.Namespace("android", std::string(kAndroidNamespace)).Start("manifest", manifest);
  if (contents.minSdk != 0 || contents.targetSdk != 0) {
    std::vector<XmlAttr> sdk;
    if (contents.minSdk != 0) sdk.push_back(AndroidAttr("minSdkVersion", 0x0101020c, Int(contents.minSdk)));
    if (contents.targetSdk != 0) sdk.push_back(AndroidAttr("targetSdkVersion", 0x01010270, Int(contents.targetSdk)));
    xml.Start("uses-sdk", sdk).End();
  }
  std::vector<XmlAttr> application;
  if (!contents.label.empty()) application.push_back(AndroidString("label", 0x01010001, contents.label));
  // Entry 0 of the mipmap type; the table below puts the icon's path in that same slot, and the
  // two must agree.
  if (!contents.iconPng.empty()) application.push_back(AndroidAttr("icon", 0x01010002, Ref(ResId(kMipmapType, 0))));
  // uses-sdk was closed on its own above, so these two End calls close application and then
  // manifest.
  xml.Start("application", application).End().End();
  std::vector<ZipBuildEntry> entries = {{"AndroidManifest.xml", xml.Bytes()}};
  if (!contents.iconPng.empty()) {
    constexpr char kIconPath[] = "res/mipmap-xxhdpi-v4/ic_launcher.png";
    TableBuilder table;
    table.Type({kMipmapType, {"", "", 480}, {Str(table.String(kIconPath))}});
    entries.push_back({"resources.arsc", table.Bytes(), false});
    entries.push_back({kIconPath, contents.iconPng, false});
  }
  for (const std::string& abi : contents.abis) entries.push_back({"lib/" + abi + "/libapp.so", "ELF"});
  return BuildZip(entries);
}

}  // namespace droplet::test
