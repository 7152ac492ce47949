#pragma once
// Takes the few values Droplet needs out of the text that adb and aapt print.
#include <optional>
#include <string>
#include <string_view>

#include "tools/code_page.h"

namespace droplet {

// The state word adb prints for a device that is ready to use.
inline constexpr std::string_view kReadyState = "device";

// The text between the first `left` and the first `right` after it; empty when either is missing.
std::string ExtractBetween(std::string_view text, std::string_view left, std::string_view right, CodePage codePage);

// The name after "package: name='" up to the next "'"; nothing when it is missing or empty.
std::optional<std::string> ParsePackageName(std::string_view text, CodePage codePage);

}  // namespace droplet
