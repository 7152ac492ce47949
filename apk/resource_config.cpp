#include "apk/resource_config.h"

#include <algorithm>
#include <utility>

#include "apk/byte_view.h"

namespace droplet {
namespace {

using namespace apk_bytes;

constexpr std::size_t kLanguageAt = 8, kCountryAt = 10, kDensityAt = 14, kSdkAt = 24, kMinorAt = 26;
constexpr std::uint16_t kMediumDensity = 160;

// Two letters, or three packed into two bytes (their top bit set).
std::string Code(std::uint8_t first, std::uint8_t second, char base) {
  if (first == 0) return {};
  if ((first & 0x80) == 0) return second == 0 ? std::string(1, static_cast<char>(first))
                                              : std::string{static_cast<char>(first), static_cast<char>(second)};
  const unsigned a = second & 0x1F, b = ((first & 0x03) << 3) | (second >> 5), c = (first >> 2) & 0x1F;
  return {static_cast<char>(base + a), static_cast<char>(base + b), static_cast<char>(base + c)};
}

}  // namespace

ResourceConfig ParseResourceConfig(std::string_view bytes) {
  ResourceConfig config;
  if (!Fits(bytes, 0, 4)) return config;
  const std::size_t size = std::min<std::size_t>(U32(bytes, 0), bytes.size());
  std::string padded(std::max<std::size_t>(size, 64), '\0');
  padded.replace(0, size, bytes.substr(0, size));
  const std::string_view c = padded;
  config.language = Code(U8(c, kLanguageAt), U8(c, kLanguageAt + 1), 'a');
  config.country = Code(U8(c, kCountryAt), U8(c, kCountryAt + 1), '0');
  config.density = U16(c, kDensityAt);
  config.sdkVersion = U16(c, kSdkAt);
  // Every other byte: MCC, MNC, orientation, touchscreen, keyboard, screen sizes, layout, UI mode...
  for (std::size_t at = 4; at < padded.size(); ++at) {
    const bool chosenBy = (at >= kLanguageAt && at < kCountryAt + 2) || at == kDensityAt || at == kDensityAt + 1 ||
                          (at >= kSdkAt && at < kMinorAt + 2);
    if (!chosenBy && c[at] != '\0') config.otherQualifiers = true;
  }
  return config;
}

bool IsBetterDensity(std::uint16_t a, std::uint16_t b, std::uint16_t screen) {
  if (a == b) return false;
  if (a == ResourceConfig::kAnyDensity) return true;
  if (b == ResourceConfig::kAnyDensity) return false;
  int high = a == 0 ? kMediumDensity : a, low = b == 0 ? kMediumDensity : b;
  bool aIsHigher = true;
  if (low > high) {
    std::swap(low, high);
    aIsHigher = false;
  }
  if (screen >= high) return aIsHigher;  // both at most the screen's: the larger
  if (low >= screen) return !aIsHigher;  // both at least the screen's: the smaller
  // One on each side: the larger unless it is more than about twice too large.
  return ((2 * low) - screen) * high > screen * screen ? !aIsHigher : aIsHigher;
}

}  // namespace droplet
