#pragma once
// Takes the few values Droplet needs out of the text that adb and aapt print.
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

// The state word adb prints for a device that is ready to use.
inline constexpr std::string_view kReadyState = "device";

// Appends the device listing's entries: entry 0 for the header "List of devices attached", then
// one entry per device line after it (serial, TAB, state). Lines before the header (the server's
// start-up messages) and lines without a TAB are not devices; without a header nothing is
// appended. `serials` and `states` grow together.
void SplitDeviceList(std::string_view text, std::string_view separators, std::vector<std::string>& serials,
                     std::vector<std::string>& states, CodePage codePage);

// The text between the first `left` and the first `right` after it; empty when either is missing.
std::string ExtractBetween(std::string_view text, std::string_view left, std::string_view right, CodePage codePage);

// Replaces `package` with the name after "package: name='" up to the next "'", when that name is not
// empty. Returns whether it did.
bool ParsePackageName(std::string_view text, std::string& package, CodePage codePage);

}  // namespace droplet
