#pragma once
// The association button's work: makes APK files open with this program, the platform's way
// (Windows: the registry; Linux: an XDG desktop entry and mimeapps.list).
#include <optional>
#include <string>

namespace droplet {

// The offer to open the system's default-apps settings, in the platform's own words.
struct DefaultAppsOffer {
  std::string question;   // asked with Yes as the default
  std::string notOpened;  // what the log adds when the settings could not be opened
};

struct AssociationReport {
  std::string line;  // for the log box: what holds now, and what to do about what does not
  // A choice of the user's that the system protects still sends APK files elsewhere; the system's
  // default-apps settings are where the user can change it. None where there is no such choice.
  std::optional<DefaultAppsOffer> defaultApps;
};

// `programPath` is the full path of the running program, in UTF-8.
AssociationReport AssociateApkFiles(const std::string& programPath);

// Opens the system's default-apps settings; false when they could not be opened.
bool OpenDefaultAppsSettings();

}  // namespace droplet
