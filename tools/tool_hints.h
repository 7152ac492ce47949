#pragma once
// Where a missing tool comes from on the running system, as a sentence of the user interface.
#include <string>

namespace droplet {

// What to install (or where to put what) so that `tool` ("adb" or "aapt") is found.
std::string ToolInstallHint(const std::string& tool);

}  // namespace droplet
