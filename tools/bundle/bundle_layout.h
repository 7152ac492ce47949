#pragma once
// What a bundle holds, read from its entry names (and an .xapk's manifest.json): its kind by
// content, its base APK, its split APKs and, for an .xapk, its OBB files.
#include <string>
#include <vector>

#include "tools/bundle/bundle_kind.h"
#include "tools/bundle/split_choice.h"
#include "tools/code_page.h"
#include "tools/zip/zip_archive.h"

namespace droplet {

struct ObbFile {
  std::string entry;       // the file's name in the archive
  std::string devicePath;  // where it goes: /sdcard/Android/obb/PACKAGE/...
};

struct BundleLayout {
  bool ok = false;
  std::string error;
  BundleKind kind = BundleKind::Unknown;
  std::string baseEntry;
  std::vector<SplitApk> splits;          // the base first, then the others in the archive's order
  std::vector<std::string> standalones;  // an .apks without splits: whole APKs, one per device kind
  std::vector<ObbFile> obbs;
  std::string packageName;               // as an .xapk's manifest says; empty otherwise
};

// The kind the entries show: an .xapk has manifest.json, an .apks has splits/ or standalones or
// toc.pb, an .apkm has base.apk with split_*.apk, an APK has AndroidManifest.xml at its root, and
// any other archive with APK files is a zip of APKs; Unknown when there is no APK inside.
BundleKind BundleKindOfContent(const std::vector<ZipEntry>& entries);

// The layout of a bundle of `kind` (from BundleKindOfContent); `manifestJson` is an .xapk's
// manifest.json. The base is always among the splits, first; an .xapk's OBB files go only into the
// folder of its own package. An error names what it refuses in `codePage`.
BundleLayout ReadBundleLayout(BundleKind kind, const std::vector<ZipEntry>& entries, const std::string& manifestJson,
                              CodePage codePage);

// The APK that names the bundle's app: its base, or (standalones) the first whole APK. An ok layout
// only.
const std::string& InspectedEntry(const BundleLayout& layout);

// The entries to install on a device: the chosen splits, or the one standalone APK that fits.
SplitChoice ChooseBundleApks(const BundleLayout& layout, const DeviceTraits& device);

}  // namespace droplet
