/*
 * Decides which APKs of a bundle go onto a device, from names alone. DescribeSplit cuts a split's
 * name into module and qualifier, and TraitsOf brings the device's ABIs to the same underscore
 * spelling, so that both sides can be compared as plain text. ChooseSplits then chooses within
 * each module, while ChooseStandalone ranks whole APKs and returns one. An empty ABI list or a
 * density of 0 means unknown and lifts that condition.
 */
#include "tools/bundle/split_choice.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/string_rules.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace droplet {
namespace {

struct Bucket {
  std::string_view name;
  int density;
};
constexpr Bucket kBuckets[] = {{"ldpi", 120},  {"mdpi", 160},   {"tvdpi", 213},  {"hdpi", 240},
                               {"xhdpi", 320}, {"xxhdpi", 480}, {"xxxhdpi", 640}};
constexpr std::string_view kAbis[] = {"armeabi", "armeabi_v7a", "arm64_v8a", "x86", "x86_64", "mips", "mips64", "riscv64"};

}  // namespace

std::vector<std::string> ParseAbiList(std::string_view abiList) {
  std::vector<std::string> abis;
  std::size_t start = 0;
  // With end at the size of the list, start moves one past it and the loop stops. Empty parts are
  // dropped: "arm64-v8a,,x86" gives two ABIs, in the device's order of preference.
  while (start <= abiList.size()) {
    std::size_t end = abiList.find(',', start);
    if (end == std::string_view::npos) end = abiList.size();
    std::string abi = Trim(abiList.substr(start, end - start));
    if (!abi.empty()) abis.push_back(abi);
    start = end + 1;
  }
  return abis;
}

int ParseDensity(std::string_view lcdDensity) {
  const std::string density = Trim(lcdDensity);
  // At most five digits get through, so atoi cannot overflow. Signs, blanks inside and other
  // characters give 0.
  if (density.empty() || density.find_first_not_of("0123456789") != std::string::npos || density.size() >= 6) return 0;
  return std::atoi(density.c_str());
}

DeviceTraits TraitsOf(std::vector<std::string> abis, int density) {
  for (std::string& abi : abis) std::replace(abi.begin(), abi.end(), '-', '_');
  return DeviceTraits{std::move(abis), density};
}

DeviceTraits ParseDeviceTraits(std::string_view abiList, std::string_view lcdDensity) {
  return TraitsOf(ParseAbiList(abiList), ParseDensity(lcdDensity));
}

// The 0 also serves as "not a density": a language such as "zh" gets it and is never dropped for
// its screen.
int DensityOfBucket(std::string_view qualifier) {
  for (const Bucket& bucket : kBuckets) {
    if (bucket.name == qualifier) return bucket.density;
  }
  return 0;
}

bool IsAbiQualifier(std::string_view qualifier) {
  return std::find(std::begin(kAbis), std::end(kAbis), qualifier) != std::end(kAbis);
}

// Only the first dash separates, and "master" leaves the qualifier empty. In the other form
// "split_config.xxhdpi" gives base and xxhdpi, "feature.config.hdpi" gives feature and hdpi, and
// "split_camera" gives the module camera alone. The stem must not view the parameter `entry`,
// which is moved from first.
SplitApk DescribeSplit(std::string entry, std::string_view stem, bool dashed) {
  SplitApk split{std::move(entry), "base", ""};
  if (dashed) {
    const std::size_t dash = stem.find('-');
    split.module = std::string(stem.substr(0, dash));
    if (dash != std::string_view::npos && stem.substr(dash + 1) != "master") {
      split.qualifier = std::string(stem.substr(dash + 1));
    }
    return split;
  }
  if (stem.substr(0, 6) == "split_") stem.remove_prefix(6);
  if (stem.substr(0, 7) == "config.") {
    split.qualifier = std::string(stem.substr(7));
  } else if (const std::size_t config = stem.find(".config."); config != std::string_view::npos) {
    split.module = std::string(stem.substr(0, config));
    split.qualifier = std::string(stem.substr(config + 8));
  } else {
    split.module = std::string(stem);
  }
  return split;
}

// Groups the ABI and density splits by module, settles one qualifier per group, then walks the
// splits again to drop the losers. That last walk keeps the entries in the bundle's order.
SplitChoice ChooseSplits(const std::vector<SplitApk>& splits, const DeviceTraits& device) {
  // Per module, the ABI and the density bucket that are kept.
  std::map<std::string, std::string> abiOf, bucketOf;
  std::map<std::string, std::vector<const SplitApk*>> abiSplits, densitySplits;
  for (const SplitApk& split : splits) {
    if (IsAbiQualifier(split.qualifier)) abiSplits[split.module].push_back(&split);
    if (DensityOfBucket(split.qualifier) != 0) densitySplits[split.module].push_back(&split);
  }
  SplitChoice choice;
  for (const auto& [module, candidates] : abiSplits) {
    // No entry in abiOf means no choice was made, and the last loop then keeps all ABI splits of
    // the module.
    if (device.abis.empty()) continue;
    // The device's order is the outer loop, so its preference decides and not the order in the
    // bundle. A device with arm64_v8a, then armeabi_v7a takes armeabi_v7a from a module that has
    // only that and x86.
    for (const std::string& abi : device.abis) {
      const auto fits = std::find_if(candidates.begin(), candidates.end(), [&](const SplitApk* s) { return s->qualifier == abi; });
      if (fits != candidates.end()) {
        abiOf[module] = abi;
        break;
      }
    }
    // One module without a fitting ABI fails the whole choice, before any entry has been added.
    if (!abiOf.count(module)) {
      choice.error = bundle_texts::NoSplitForAbi(device.abis);
      return choice;
    }
  }
  for (const auto& [module, candidates] : densitySplits) {
    if (device.density == 0) continue;
    const SplitApk* best = nullptr;
    int bestDistance = 0;
    for (const SplitApk* s : candidates) {
      const int density = DensityOfBucket(s->qualifier);
      const int distance = std::abs(density - device.density);
      // At density 420, xxhdpi (480) is 60 away and beats xhdpi (320) at 100. At 400 both are 80
      // away, and the higher one is taken.
      if (best == nullptr || distance < bestDistance ||
          (distance == bestDistance && density > DensityOfBucket(best->qualifier))) {
        best = s, bestDistance = distance;
      }
    }
    // Never null: a module is in the map only because a split was added to its list.
    bucketOf[module] = best->qualifier;
  }
  for (const SplitApk& split : splits) {
    if (IsAbiQualifier(split.qualifier) && abiOf.count(split.module) && abiOf[split.module] != split.qualifier) continue;
    if (DensityOfBucket(split.qualifier) != 0 && bucketOf.count(split.module) &&
        bucketOf[split.module] != split.qualifier) {
      continue;
    }
    choice.entries.push_back(split.entry);
  }
  choice.ok = true;
  return choice;
}

// Strips each name down to its ABI part and ranks by the ABI's place in the device's list first,
// by density second.
std::string ChooseStandalone(const std::vector<std::string>& entries, const DeviceTraits& device) {
  // bundletool names them standalone-ABI_BUCKET.apk, either part optional.
  std::string best;
  std::size_t bestRank = 0;
  int bestDistance = 0;
  for (const std::string& entry : entries) {
    std::string_view stem(entry);
    stem = stem.substr(stem.find_last_of('/') + 1);
    if (stem.substr(0, 11) == "standalone-") stem.remove_prefix(11);
    if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".apk") stem.remove_suffix(4);
    // A density from ParseDensity has at most five digits, so the doubled distances below stay
    // under 200000 and never reach this.
    int distance = 1 << 20;  // no bucket: after every bucket
    for (const Bucket& bucket : kBuckets) {
      const bool alone = stem == bucket.name;
      // The underscore is required because "hdpi" is also the end of "xhdpi" and "xxhdpi".
      const bool suffix = stem.size() > bucket.name.size() && stem.substr(stem.size() - bucket.name.size()) == bucket.name &&
                          stem[stem.size() - bucket.name.size() - 1] == '_';
      if (!alone && !suffix) continue;
      if (device.density != 0) {
        // Doubling makes room to break ties towards the higher bucket: at 400, xxhdpi gets 80 * 2
        // - 1 = 159 and xhdpi gets 160.
        distance = std::abs(bucket.density - device.density) * 2 - (bucket.density > device.density ? 1 : 0);
      }
      // Leaves the ABI part: "arm64_v8a_xxhdpi" becomes "arm64_v8a", and "xxhdpi" alone becomes
      // empty.
      stem.remove_suffix(alone ? stem.size() : bucket.name.size() + 1);
      break;
    }
    std::size_t rank = device.abis.size();  // no ABI part: after every ABI of the device
    if (!stem.empty()) {
      const auto fits = std::find(device.abis.begin(), device.abis.end(), stem);
      if (fits == device.abis.end() && !device.abis.empty()) continue;
      // With no ABIs known this is 0 for every entry, so density alone decides.
      rank = static_cast<std::size_t>(fits - device.abis.begin());
    }
    // Both comparisons are strict, so the earlier entry stays on a full tie.
    if (best.empty() || rank < bestRank || (rank == bestRank && distance < bestDistance)) {
      best = entry, bestRank = rank, bestDistance = distance;
    }
  }
  return best;
}

}  // namespace droplet
