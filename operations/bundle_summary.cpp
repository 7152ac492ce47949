#include "operations/bundle_summary.h"

#include <algorithm>
#include <map>

#include "tools/bundle/bundle_texts.h"
#include "tools/shown_text.h"
#include "tools/string_rules.h"

namespace droplet {
namespace {

// "arm64_v8a" (bundles' spelling) as adb and the summary spell it: "arm64-v8a"; "x86_64" is
// spelled alike by both.
std::string AdbSpelling(const std::string& abi) {
  if (abi == "arm64_v8a") return "arm64-v8a";
  if (abi == "armeabi_v7a") return "armeabi-v7a";
  return abi;
}

void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

std::string EntryName(const std::string& entry, CodePage codePage) { return ShownName(entry, codePage); }

// The ABI a standalone APK's name gives ("standalone-arm64_v8a_xxhdpi.apk"), or empty.
std::string StandaloneAbi(std::string_view entry) {
  entry = entry.substr(entry.find_last_of('/') + 1);
  if (entry.substr(0, 11) == "standalone-") entry.remove_prefix(11);
  if (entry.size() > 4 && entry.substr(entry.size() - 4) == ".apk") entry.remove_suffix(4);
  // The longest ABI name the stem starts with, followed by its end or "_bucket".
  std::string best;
  for (std::size_t end = 1; end <= entry.size(); ++end) {
    const std::string_view head = entry.substr(0, end);
    if (IsAbiQualifier(head) && (end == entry.size() || DensityOfBucket(entry.substr(end + 1)) != 0)) best = head;
  }
  return best;
}

// "arm64-v8a：split_config.arm64_v8a.apk；x86_64：…", one per qualifier in the bundle's order.
std::string ByQualifier(const std::vector<const SplitApk*>& splits, bool abis, CodePage codePage) {
  std::vector<std::string> qualifiers;
  std::map<std::string, std::vector<std::string>> entries;
  for (const SplitApk* split : splits) {
    AddOnce(qualifiers, split->qualifier);
    entries[split->qualifier].push_back(EntryName(split->entry, codePage));
  }
  std::vector<std::string> parts;
  for (const std::string& qualifier : qualifiers) {
    parts.push_back((abis ? AdbSpelling(qualifier) : qualifier) + "：" + JoinedList(entries[qualifier]));
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "；") + part;
  return text;
}

std::vector<std::string> Names(const std::vector<std::string>& entries, CodePage codePage) {
  std::vector<std::string> names;
  for (const std::string& entry : entries) names.push_back(EntryName(entry, codePage));
  return names;
}

// With no device: the splits every device gets, and those chosen by processor or screen density.
std::vector<std::string> SplitsByTraits(const BundleLayout& layout, CodePage codePage) {
  std::vector<std::string> always;
  std::vector<const SplitApk*> byAbi, byDensity;
  for (const SplitApk& split : layout.splits) {
    if (IsAbiQualifier(split.qualifier)) {
      byAbi.push_back(&split);
    } else if (DensityOfBucket(split.qualifier) != 0) {
      byDensity.push_back(&split);
    } else {
      always.push_back(EntryName(split.entry, codePage));
    }
  }
  std::vector<std::string> lines = {"适合任何设备：" + JoinedList(always)};
  if (!byAbi.empty()) lines.push_back("按处理器选装（只装适合设备的一个）：" + ByQualifier(byAbi, true, codePage));
  if (!byDensity.empty()) {
    lines.push_back("按屏幕密度选装（只装最接近设备的一个）：" + ByQualifier(byDensity, false, codePage));
  }
  return lines;
}

}  // namespace

std::vector<std::string> BundleAbis(const BundleLayout& layout, const std::vector<std::string>& baseAbis) {
  std::vector<std::string> abis = baseAbis;
  for (const SplitApk& split : layout.splits) {
    if (IsAbiQualifier(split.qualifier)) AddOnce(abis, AdbSpelling(split.qualifier));
  }
  for (const std::string& entry : layout.standalones) {
    if (const std::string abi = StandaloneAbi(entry); !abi.empty()) AddOnce(abis, AdbSpelling(abi));
  }
  return abis;
}

std::string BundleSummary(const BundleLayout& layout, const std::optional<DeviceTraits>& device, CodePage codePage) {
  const std::string kind = BundleKindName(layout.kind);
  std::vector<std::string> lines;
  if (layout.splits.empty()) {
    lines.push_back("安装包：" + kind + " 捆绑包，含 " + std::to_string(layout.standalones.size()) +
                    " 个完整 APK，安装时只装适合设备的一个：" + JoinedList(Names(layout.standalones, codePage)));
  } else {
    lines.push_back("安装包：" + kind + " 捆绑包，含 " + std::to_string(layout.splits.size()) + " 个拆分 APK");
  }
  if (!layout.obbs.empty()) lines.back() += "，另有 " + std::to_string(layout.obbs.size()) + " 个数据文件（OBB）";
  if (device) {
    const SplitChoice choice = ChooseBundleApks(layout, *device);
    if (!choice.ok) {
      lines.push_back("适合所选设备的 APK：无。" + choice.error);
    } else {
      lines.push_back("适合所选设备的 APK（" + std::to_string(choice.entries.size()) + " 个）：" +
                      JoinedList(Names(choice.entries, codePage)));
    }
  } else if (!layout.splits.empty()) {
    for (std::string& line : SplitsByTraits(layout, codePage)) lines.push_back(std::move(line));
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace droplet
