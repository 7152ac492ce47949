#pragma once
// The whole output of a tool, saved to a new file in the user's temporary folder.
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

// Writes `text` to a new file of its own (never one that exists) and returns its path; nothing
// when that failed.
std::optional<std::string> SaveOutputToTempFile(std::string_view text);

}  // namespace droplet
