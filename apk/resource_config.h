#pragma once
// The configuration of a resource type chunk (Android's ResTable_config): the parts this reader
// chooses by (locale, density), and whether anything else qualifies it.
#include <cstdint>
#include <string>
#include <string_view>

namespace droplet {

struct ResourceConfig {
  std::string language;  // "zh"; empty for any
  std::string country;   // "CN"; empty for any
  std::uint16_t density = 0;  // dpi; 0 for the default, kAnyDensity, kNoDensity
  std::uint16_t sdkVersion = 0;
  bool otherQualifiers = false;  // set by anything else: screen size, night mode, orientation, MCC...

  static constexpr std::uint16_t kAnyDensity = 0xFFFE;
  static constexpr std::uint16_t kNoDensity = 0xFFFF;
};

// The configuration at the start of `bytes`, whose first field is its own size; fields past that
// size are zero.
ResourceConfig ParseResourceConfig(std::string_view bytes);

// Whether density `a` suits a screen of `screen` dpi better than `b` (Android's rule: the closest
// larger one, since scaling down looks better than scaling up; the default density counts as 160).
bool IsBetterDensity(std::uint16_t a, std::uint16_t b, std::uint16_t screen);

}  // namespace droplet
