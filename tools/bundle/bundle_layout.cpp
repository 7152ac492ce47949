#include "tools/bundle/bundle_layout.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/bundle/json_value.h"

#include <algorithm>

namespace droplet {
namespace {

std::string_view BaseName(std::string_view name) { return name.substr(name.find_last_of('/') + 1); }

bool IsApkName(std::string_view name) {
  if (name.size() < 5 || name.back() == '/') return false;
  std::string tail(name.substr(name.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".apk";
}

std::string_view Stem(std::string_view name) {
  name = BaseName(name);
  return name.substr(0, name.size() - 4);
}

bool IsStandalone(std::string_view name) {
  return Stem(name).substr(0, 11) == "standalone-" || BaseName(name) == "universal.apk";
}

// An OBB file's place below /sdcard/, from the manifest: only below Android/obb/, no climbing.
bool IsSafeObbPath(std::string_view path) {
  if (path.substr(0, 12) != "Android/obb/" || path.size() == 12) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; });
}

// Puts the base first, keeping the others' order.
void BaseFirst(BundleLayout& layout) {
  std::stable_partition(layout.splits.begin(), layout.splits.end(),
                        [&](const SplitApk& s) { return s.entry == layout.baseEntry; });
}

bool ReadXapk(BundleLayout& layout, const std::vector<ZipEntry>& entries, const ZipIndex& index, const std::string& manifestJson) {
  const std::optional<JsonValue> manifest = ParseJson(manifestJson);
  if (!manifest || manifest->type != JsonValue::Type::Object) return layout.error = bundle_texts::kBadManifest, false;
  layout.packageName = manifest->StringOf("package_name");
  if (const JsonValue* splits = manifest->Find("split_apks"); splits && splits->type == JsonValue::Type::Array) {
    for (const JsonValue& split : splits->items) {
      const std::string file = split.StringOf("file"), id = split.StringOf("id");
      if (file.empty() || id.empty() || !index.Find(file)) return layout.error = bundle_texts::kBadManifest, false;
      layout.splits.push_back(DescribeSplit(file, id, false));
      if (id == "base") layout.baseEntry = file;
    }
  } else {
    // The older form: one APK named after the package.
    for (const ZipEntry& entry : entries) {
      if (IsApkName(entry.name) && entry.name.find('/') == std::string::npos) {
        layout.splits.push_back({entry.name, "base", ""});
      }
    }
    if (layout.splits.size() == 1) layout.baseEntry = layout.splits.front().entry;
  }
  if (layout.baseEntry.empty() && index.Find(layout.packageName + ".apk")) layout.baseEntry = layout.packageName + ".apk";
  if (const JsonValue* expansions = manifest->Find("expansions"); expansions && expansions->type == JsonValue::Type::Array) {
    for (const JsonValue& expansion : expansions->items) {
      const std::string file = expansion.StringOf("file"), path = expansion.StringOf("install_path");
      if (file.empty() || !index.Find(file)) return layout.error = bundle_texts::kBadManifest, false;
      if (!IsSafeObbPath(path)) return layout.error = bundle_texts::kBadObbPath, false;
      layout.obbs.push_back({file, "/sdcard/" + path});
    }
  }
  return true;
}

}  // namespace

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
  if (apksLayout) return BundleKind::Apks;
  if (base && split) return BundleKind::Apkm;
  return BundleKind::ZipOfApks;
}

BundleLayout ReadBundleLayout(BundleKind kind, const std::vector<ZipEntry>& entries, const std::string& manifestJson) {
  BundleLayout layout;
  layout.kind = kind;
  const ZipIndex index(entries);
  if (kind == BundleKind::Xapk) {
    if (!ReadXapk(layout, entries, index, manifestJson)) return layout;
  } else {
    for (const ZipEntry& entry : entries) {
      if (!IsApkName(entry.name)) continue;
      if (kind == BundleKind::Apks) {
        if (IsStandalone(entry.name)) layout.standalones.push_back(entry.name);
        else if (entry.name.substr(0, 7) == "splits/") layout.splits.push_back(DescribeSplit(entry.name, Stem(entry.name), true));
        continue;
      }
      layout.splits.push_back(DescribeSplit(entry.name, Stem(entry.name), false));
      if (BaseName(entry.name) == "base.apk" && layout.baseEntry.empty()) layout.baseEntry = entry.name;
    }
    if (kind == BundleKind::Apks && index.Find("splits/base-master.apk")) layout.baseEntry = "splits/base-master.apk";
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
  layout.ok = true;
  return layout;
}

SplitChoice ChooseBundleApks(const BundleLayout& layout, const DeviceTraits& device) {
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
