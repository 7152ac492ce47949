#pragma once
// Takes the few values Droplet needs out of the text that adb and aapt print.
#include <string>
#include <string_view>

#include "tools/code_page.h"

namespace droplet {

// The state word adb prints for a device that is ready to use.
inline constexpr std::string_view kReadyState = "device";

// The text between the first `left` and the first `right` after it; empty when either is missing.
std::string ExtractBetween(std::string_view text, std::string_view left, std::string_view right, CodePage codePage);

// Replaces `package` with the name after "package: name='" up to the next "'", when that name is not
// empty. Returns whether it did.
bool ParsePackageName(std::string_view text, std::string& package, CodePage codePage);

}  // namespace droplet
