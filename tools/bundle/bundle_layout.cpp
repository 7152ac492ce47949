/*
 * Works out from an archive's entry names which APKs and data files it holds and which APK is the
 * base. BundleKindOfContent gives the kind; ReadBundleLayout fills a layout for that kind, through
 * ReadXapk and the JSON manifest for an .xapk and from the names alone otherwise. A layout becomes
 * ok only at the very end, so one returned early carries an error and perhaps half-filled lists.
 * InspectedEntry and ChooseBundleApks then work on an ok layout.
 */
#include "tools/bundle/bundle_layout.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/bundle/json_value.h"
#include "tools/shown_text.h"
#include "tools/tool_commands.h"
#include "tools/utf8_sequence.h"

#include <algorithm>

namespace droplet {
namespace {

// Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name comes back.
std::string_view BaseName(std::string_view name) { return name.substr(name.find_last_of('/') + 1); }

bool IsApkName(std::string_view name) {
  // The shortest name that passes has five characters, such as "a.apk". The size check also keeps
  // size() - 4 below from wrapping.
  if (name.size() < 5 || name.back() == '/') return false;
  std::string tail(name.substr(name.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".apk";
}

// Cuts four characters without looking at them, so callers first make sure that IsApkName accepts
// the name.
std::string_view Stem(std::string_view name) {
  name = BaseName(name);
  return name.substr(0, name.size() - 4);
}

bool IsStandalone(std::string_view name) {
  return Stem(name).substr(0, 11) == "standalone-" || BaseName(name) == "universal.apk";
}

constexpr std::size_t kMaxFileNameBytes = 255;  // what Android's storage takes

// An OBB file's place below /sdcard/: directly in the folder of the bundle's own package, under a
// plain name (no folder, no climbing, nothing a device or a shell could read otherwise).
bool IsObbPathOf(std::string_view path, std::string_view package) {
  // The closing slash matters: without it the package "com.a" would also match the folder of
  // "com.ab".
  const std::string folder = "Android/obb/" + std::string(package) + "/";
  if (path.substr(0, folder.size()) != folder) return false;
  const std::string_view name = path.substr(folder.size());
  if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes) return false;
  for (std::size_t at = 0; at < name.size(); at += utf8::ScanSequence(name, at).length) {
    if (!utf8::ScanSequence(name, at).whole) return false;
  }
  // Bytes from 0x80 up pass, so file names in other scripts are allowed once the loop above has
  // found their UTF-8 whole.
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':';
  });
}

// Puts the base first, keeping the others' order. The base is the app's own APK whatever its name
// says, so that the choice of splits for a device always keeps it.
void BaseFirst(BundleLayout& layout) {
  std::stable_partition(layout.splits.begin(), layout.splits.end(),
                        [&](const SplitApk& s) { return s.entry == layout.baseEntry; });
  // When no split has the base's name, the front is some other split and stays as it is;
  // ReadBundleLayout refuses that layout afterwards. Clearing the qualifier matters for a base
  // called "config.hdpi.apk": ChooseSplits could otherwise drop it in favour of a nearer density.
  if (!layout.splits.empty() && layout.splits.front().entry == layout.baseEntry) {
    layout.splits.front().module = "base";
    layout.splits.front().qualifier.clear();
  }
}

// Fills the package name, splits, base and OBB files. On false, layout.error is set; on true, the
// splits or the base may still be missing, which ReadBundleLayout checks.
bool ReadXapk(BundleLayout& layout, const std::vector<ZipEntry>& entries, const ZipIndex& index,
              const std::string& manifestJson, CodePage codePage) {
  const std::optional<JsonValue> manifest = ParseJson(manifestJson);
  if (!manifest || manifest->type != JsonValue::Type::Object) return layout.error = bundle_texts::kBadManifest, false;
  layout.packageName = manifest->StringOf("package_name");
  // A missing split_apks, or one that is not an array, leads to the older form; an empty array
  // does not.
  if (const JsonValue* splits = manifest->Find("split_apks"); splits && splits->type == JsonValue::Type::Array) {
    // The splits the manifest lists are what is installed, so its base is what is inspected.
    for (const JsonValue& split : splits->items) {
      const std::string file = split.StringOf("file"), id = split.StringOf("id");
      const bool listed = std::any_of(layout.splits.begin(), layout.splits.end(), [&](const SplitApk& s) { return s.entry == file; });
      // StringOf finds nothing in an item that is not an object, so such an item fails here as
      // well, as does a file listed twice.
      if (file.empty() || id.empty() || listed || !index.Find(file)) return layout.error = bundle_texts::kBadManifest, false;
      // The id is described, not the file name: "config.arm64_v8a" gives the qualifier arm64_v8a
      // whatever the file is called.
      layout.splits.push_back(DescribeSplit(file, id, false));
      if (id != "base") continue;
      if (!layout.baseEntry.empty() && layout.baseEntry != file) return layout.error = bundle_texts::kManifestWithTwoBases, false;
      layout.baseEntry = file;
    }
    if (!layout.splits.empty() && layout.baseEntry.empty()) return layout.error = bundle_texts::kManifestWithoutBase, false;
  } else {
    // The older form: the APKs at the archive's root, the one named after the package (or the only
    // one) their base.
    for (const ZipEntry& entry : entries) {
      if (IsApkName(entry.name) && entry.name.find('/') == std::string::npos) {
        layout.splits.push_back({entry.name, "base", ""});
        if (entry.name == layout.packageName + ".apk") layout.baseEntry = entry.name;
      }
    }
    // With several root APKs and none named after the package, the base stays empty and
    // ReadBundleLayout reports it.
    if (layout.splits.size() == 1) layout.baseEntry = layout.splits.front().entry;
  }
  if (const JsonValue* expansions = manifest->Find("expansions"); expansions && expansions->type == JsonValue::Type::Array) {
    for (const JsonValue& expansion : expansions->items) {
      const std::string file = expansion.StringOf("file"), path = expansion.StringOf("install_path");
      if (file.empty() || !index.Find(file)) return layout.error = bundle_texts::kBadManifest, false;
      // The package name becomes part of a path on the device, so it has to be valid before
      // IsObbPathOf builds a folder from it. Bundles without expansions are not held to this.
      if (!IsAndroidPackageName(layout.packageName)) return layout.error = bundle_texts::kObbWithoutPackage, false;
      if (!IsObbPathOf(path, layout.packageName)) {
        layout.error = bundle_texts::ObbPathRefused(ShownName(path, codePage), ShownName(layout.packageName, codePage));
        return false;
      }
      layout.obbs.push_back({file, "/sdcard/" + path});
    }
  }
  return true;
}

}  // namespace

// Goes through the entries once. Whichever of the two root manifests comes first settles the kind
// at once; the other signs are only collected, since their meaning depends on the whole list.
BundleKind BundleKindOfContent(const std::vector<ZipEntry>& entries) {
  bool apk = false, apksLayout = false, base = false, split = false;
  for (const ZipEntry& entry : entries) {
    if (entry.name == "AndroidManifest.xml") return BundleKind::Apk;
    if (entry.name == "manifest.json") return BundleKind::Xapk;
    if (entry.name == "toc.pb") apksLayout = true;
    if (!IsApkName(entry.name)) continue;
    apk = true;
    if (entry.name.substr(0, 7) == "splits/" || IsStandalone(entry.name)) apksLayout = true;
    if (entry.name == "base.apk") base = true;
    if (BaseName(entry.name).substr(0, 6) == "split_") split = true;
  }
  if (!apk) return BundleKind::Unknown;
  // Tested before the .apkm signs, so an archive with a splits/ folder stays an .apks even if it
  // also has base.apk and split_ names.
  if (apksLayout) return BundleKind::Apks;
  if (base && split) return BundleKind::Apkm;
  return BundleKind::ZipOfApks;
}

BundleLayout ReadBundleLayout(BundleKind kind, const std::vector<ZipEntry>& entries, const std::string& manifestJson,
                              CodePage codePage) {
  BundleLayout layout;
  layout.kind = kind;
  const ZipIndex index(entries);
  if (kind == BundleKind::Xapk) {
    if (!ReadXapk(layout, entries, index, manifestJson, codePage)) return layout;
  } else {
    for (const ZipEntry& entry : entries) {
      if (!IsApkName(entry.name)) continue;
      if (kind == BundleKind::Apks) {
        // Any other APK in an .apks, outside splits/ and not a standalone, is left out of the
        // layout.
        if (IsStandalone(entry.name)) layout.standalones.push_back(entry.name);
        else if (entry.name.substr(0, 7) == "splits/") layout.splits.push_back(DescribeSplit(entry.name, Stem(entry.name), true));
        continue;
      }
      layout.splits.push_back(DescribeSplit(entry.name, Stem(entry.name), false));
      if (BaseName(entry.name) == "base.apk" && layout.baseEntry.empty()) layout.baseEntry = entry.name;
    }
    if (kind == BundleKind::Apks && index.Find("splits/base-master.apk")) layout.baseEntry = "splits/base-master.apk";
    // For example, "split_config.en.apk" followed by "game.apk" gives "game.apk" as the base. If
    // every name starts with "split_", the base stays empty and is refused below.
    if (kind == BundleKind::ZipOfApks && layout.baseEntry.empty()) {
      // The first APK that is not a split of another.
      for (const SplitApk& s : layout.splits) {
        if (BaseName(s.entry).substr(0, 6) != "split_") {
          layout.baseEntry = s.entry;
          break;
        }
      }
    }
  }
  if (layout.splits.empty() && layout.standalones.empty()) return layout.error = bundle_texts::kNoApkInside, layout;
  if (!layout.splits.empty() && layout.baseEntry.empty()) return layout.error = bundle_texts::kNoBase, layout;
  if (layout.splits.empty()) layout.baseEntry.clear();  // standalones: the base is the one chosen
  BaseFirst(layout);
  // After BaseFirst, another entry in front means that the base is not among the splits at all.
  if (!layout.splits.empty() && layout.splits.front().entry != layout.baseEntry) return layout.error = bundle_texts::kNoBase, layout;
  layout.ok = true;
  return layout;
}

// An ok layout has a base or at least one standalone; on any other, front() could be called on an
// empty list.
const std::string& InspectedEntry(const BundleLayout& layout) {
  return layout.baseEntry.empty() ? layout.standalones.front() : layout.baseEntry;
}

SplitChoice ChooseBundleApks(const BundleLayout& layout, const DeviceTraits& device) {
  // Splits win when a bundle holds both forms; standalones are looked at only when there are none.
  if (!layout.splits.empty()) return ChooseSplits(layout.splits, device);
  SplitChoice choice;
  const std::string standalone = ChooseStandalone(layout.standalones, device);
  if (standalone.empty()) {
    choice.error = bundle_texts::kNoStandaloneFits;
    return choice;
  }
  choice.entries.push_back(standalone);
  choice.ok = true;
  return choice;
}

}  // namespace droplet
