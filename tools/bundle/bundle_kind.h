#pragma once
// The kinds of file Droplet installs: one APK, or a bundle of split APKs in a zip archive.
#include <string>
#include <string_view>

namespace droplet {

enum class BundleKind {
  Apk,         // one APK
  Apks,        // splits/base-master.apk with config splits, or standalone-*.apk
  Xapk,        // manifest.json naming split_apks and expansions (OBB files)
  Apkm,        // base.apk and split_config.*.apk
  ZipOfApks,   // a plain zip holding APK files
  Unknown,
};

// The kind a file name's extension says, in any letter case; Unknown for other names.
BundleKind BundleKindFromName(std::string_view path);

// "APK", ".apks", ...: for messages.
const char* BundleKindName(BundleKind kind);

}  // namespace droplet
