#pragma once
// The icon of an APK: the PNG of the density that suits the screen best; for an adaptive icon its
// layers that are PNGs, else a PNG of another density, else the round icon's; none when the only
// icon is a vector.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "apk/apk_error.h"
#include "apk/apk_facts.h"
#include "apk/apk_manifest.h"
#include "apk/binary_xml.h"
#include "apk/resource_table.h"

namespace droplet {

// The archive's entry `name`, read within the icon's size limit; `missing` when there is none.
struct IconEntry {
  ApkError error = ApkError::None;
  bool missing = false;
  std::string bytes;
};
using IconEntryReader = std::function<IconEntry(std::string_view name)>;

struct IconOptions {
  std::uint16_t screenDensity = 480;
  int maxReferenceHops = 32;
  XmlLimits xmlLimits;
};

struct IconResult {
  ApkError error = ApkError::None;
  std::optional<ApkIcon> icon;
};

IconResult ChooseIcon(const ManifestFacts& manifest, const ResourceTable& table, const IconOptions& options,
                      const IconEntryReader& read);

}  // namespace droplet
