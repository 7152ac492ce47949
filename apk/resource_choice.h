#pragma once
// How the reader picks among a resource's configurations.
#include <cstdint>

#include "apk/resource_table.h"

namespace droplet {

// The label's locales in order: zh-CN, then zh, then the default; -1 when none of them has one.
EntryChooser ChineseLocaleChooser();
// The default locale (any density); -1 when the resource has no default.
EntryChooser DefaultChooser();
// The default locale's density that suits a screen of `screen` dpi best.
EntryChooser DensityChooser(std::uint16_t screen);

}  // namespace droplet
