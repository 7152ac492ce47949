#pragma once
// What a bundle's inspection says beyond its base APK: that it is a bundle and of which kind, how
// many APKs it holds, which of them fit the device (or, with no device, which fit any device and
// which are chosen by processor or screen), and the ABIs of its splits.
#include <optional>
#include <string>
#include <vector>

#include "tools/bundle/bundle_layout.h"
#include "tools/code_page.h"

namespace droplet {

// The lines after the base APK's summary; `device` is the device the install would go to.
std::string BundleSummary(const BundleLayout& layout, const std::optional<DeviceTraits>& device, CodePage codePage);

// The ABIs of the base APK (`baseAbis`, as adb spells them) and of the bundle's ABI splits and
// standalone APKs, each once, in that order.
std::vector<std::string> BundleAbis(const BundleLayout& layout, const std::vector<std::string>& baseAbis);

}  // namespace droplet
