/*
 * Turns three environment values into the full paths of the Linux association by joining text
 * alone; no folder is looked up or created.
 */
#include "association/xdg_locations.h"

#include "association/desktop_entry.h"
#include "association/mime_package.h"

namespace droplet {
namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// With `home` "/home/u" and the default ".config", an empty or relative `value` gives
// "/home/u/.config", while "/cfg" is returned unchanged and `home` is not looked at.
std::optional<std::string> BaseFolder(const std::string& value, const std::string& home,
                                      const std::string& homeRelativeDefault) {
  if (IsAbsolute(value)) return value;
  if (IsAbsolute(home)) return home + "/" + homeRelativeDefault;
  return std::nullopt;
}

}  // namespace

std::optional<XdgAssociationFiles> XdgAssociationFilesFor(const std::string& home, const std::string& dataHome,
                                                          const std::string& configHome) {
  const auto data = BaseFolder(dataHome, home, ".local/share");
  const auto config = BaseFolder(configHome, home, ".config");
  // Both bases are required: an absolute XDG_DATA_HOME alone yields nothing when HOME and
  // XDG_CONFIG_HOME are unset.
  if (!data || !config) return std::nullopt;
  XdgAssociationFiles files;
  files.applicationsFolder = *data + "/applications";
  files.desktopEntry = files.applicationsFolder + "/" + std::string(kDesktopFileId);
  files.configFolder = *config;
  files.mimeAppsList = *config + "/mimeapps.list";
  files.mimeFolder = *data + "/mime";
  files.mimePackagesFolder = files.mimeFolder + "/packages";
  files.mimePackage = files.mimePackagesFolder + "/" + std::string(kMimePackageFileName);
  return files;
}

}  // namespace droplet
