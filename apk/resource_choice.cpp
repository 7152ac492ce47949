/*
 * Builds the choosers that pick one entry from a resource's list and answer with its index, or -1
 * for none. The locale choosers share one scan that compares language and country exactly, so
 * falling back to a broader locale takes another scan. The density chooser goes once through the
 * entries without a locale and keeps the best so far.
 */
#include "apk/resource_choice.h"

#include <string_view>
#include <utility>

namespace droplet {
namespace {

// The first entry in the locale; with `qualified`, also one that something else qualifies (night
// mode, a screen size), which suits only some devices.
int InLocale(const std::vector<ResourceEntry>& entries, std::string_view language, std::string_view country,
             bool qualified = false) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ResourceConfig& config = *entries[i].config;
    if (config.language == language && config.country == country && (qualified || !config.otherQualifiers)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

EntryChooser ChineseLocaleChooser() {
  return [](const std::vector<ResourceEntry>& entries) {
    // Qualified entries get their turn only after all three locales failed without them, so a
    // plain default beats a zh-CN entry for night mode.
    for (const bool qualified : {false, true}) {
      for (const auto& [language, country] : {std::pair{"zh", "CN"}, std::pair{"zh", ""}, std::pair{"", ""}}) {
        if (const int i = InLocale(entries, language, country, qualified); i >= 0) return i;
      }
    }
    return -1;
  };
}

EntryChooser DefaultChooser() {
  return [](const std::vector<ResourceEntry>& entries) {
    const int plain = InLocale(entries, "", "");
    return plain >= 0 ? plain : InLocale(entries, "", "", true);
  };
}

EntryChooser DensityChooser(std::uint16_t screen) {
  return [screen](const std::vector<ResourceEntry>& entries) {
    int best = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ResourceConfig& config = *entries[i].config;
      if (!config.language.empty() || !config.country.empty()) continue;
      if (best < 0) {
        best = static_cast<int>(i);
        continue;
      }
      const ResourceConfig& chosen = *entries[static_cast<std::size_t>(best)].config;
      // Density counts only between entries alike in this flag: a plain 160 entry replaces a
      // night-mode 480 one even on a 480 screen.
      if (chosen.otherQualifiers != config.otherQualifiers) {
        if (chosen.otherQualifiers) best = static_cast<int>(i);
      } else if (IsBetterDensity(config.density, chosen.density, screen)) {
        best = static_cast<int>(i);
      }
    }
    return best;
  };
}

}  // namespace droplet
