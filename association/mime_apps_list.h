#pragma once
// Edits the text of an XDG mimeapps.list, which names the default application of each MIME type.
#include <string>
#include <string_view>

namespace droplet {

// `text` with "<mimeType>=<desktopId>;" as the only line for that type in [Default Applications].
// Every other line, group, comment and line end stays as it was; the line is added at the end of the
// group, and the group at the end of the text when there is none.
std::string WithDefaultApplication(std::string_view text, std::string_view mimeType, std::string_view desktopId);

// The first desktop file id that [Default Applications] names for `mimeType` (the first line for
// it counts); empty when there is none.
std::string DefaultApplicationIn(std::string_view text, std::string_view mimeType);

}  // namespace droplet
