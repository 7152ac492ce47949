#pragma once
// Which split APKs of a bundle fit a device: the base and every split that is not for another
// processor or screen. Pure, over the splits' names.
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

struct DeviceTraits {
  std::vector<std::string> abis;  // preferred first, as "arm64_v8a" (bundles' spelling)
  int density = 0;                // dots per inch; 0 when unknown
};

// From the properties ro.product.cpu.abilist ("arm64-v8a,armeabi-v7a,armeabi") and ro.sf.lcd_density.
DeviceTraits ParseDeviceTraits(std::string_view abiList, std::string_view lcdDensity);
// The same in parts: the ABIs as adb spells them, the density (0 when it is no number), and the
// traits from those.
std::vector<std::string> ParseAbiList(std::string_view abiList);
int ParseDensity(std::string_view lcdDensity);
DeviceTraits TraitsOf(std::vector<std::string> abis, int density);

struct SplitApk {
  std::string entry;      // the file's name in the archive
  std::string module;     // "base", or a feature module's name
  std::string qualifier;  // "arm64_v8a", "xxhdpi", "zh", ...; empty for a module's master split
};

// A split's module and qualifier from its name without ".apk" and folders: "base-master",
// "base-arm64_v8a" (bundletool, `dashed`), "base", "split_config.xxhdpi", "config.en",
// "feature.config.hdpi".
SplitApk DescribeSplit(std::string entry, std::string_view stem, bool dashed);

// The density of a bucket name ("xxhdpi" gives 480), or 0.
int DensityOfBucket(std::string_view qualifier);
bool IsAbiQualifier(std::string_view qualifier);

struct SplitChoice {
  std::vector<std::string> entries;  // in the bundle's order
  bool ok = false;
  std::string error;
};

// Per module: of the ABI splits the one for the device's most preferred ABI that has one (all of
// them when the device's ABIs are unknown; an error when none fits); of the density splits the
// nearest bucket (the higher one on a tie; all when the density is unknown); every other split.
SplitChoice ChooseSplits(const std::vector<SplitApk>& splits, const DeviceTraits& device);

// Of standalone APKs ("standalone-arm64_v8a_xxhdpi"), the one that fits best; empty when none fits.
std::string ChooseStandalone(const std::vector<std::string>& entries, const DeviceTraits& device);

}  // namespace droplet
