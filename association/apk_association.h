#pragma once
// The association button's work: makes APK files open with this program, the platform's way
// (Windows: the registry; Linux: an XDG desktop entry and mimeapps.list).
#include <string>

namespace droplet {

// `programPath` is the full path of the running program. Returns the line for the log box that
// says whether it worked and, if not, what could not be written.
std::string AssociateApkFiles(const std::string& programPath);

}  // namespace droplet
