#pragma once
// Where the Linux association goes, by the XDG base-directory rules.
#include <optional>
#include <string>

namespace droplet {

struct XdgAssociationFiles {
  std::string applicationsFolder;  // $XDG_DATA_HOME/applications
  std::string desktopEntry;        // .../applications/droplet.desktop
  std::string configFolder;        // $XDG_CONFIG_HOME
  std::string mimeAppsList;        // $XDG_CONFIG_HOME/mimeapps.list
  std::string mimeFolder;          // $XDG_DATA_HOME/mime: the user's MIME database
  std::string mimePackagesFolder;  // .../mime/packages
  std::string mimePackage;         // .../mime/packages/droplet-bundles.xml
};

// From the values of HOME, XDG_DATA_HOME and XDG_CONFIG_HOME, each empty when unset. An XDG value
// that is empty or relative is ignored for its default below HOME (~/.local/share, ~/.config);
// nothing when such a default is needed and HOME is not an absolute path.
std::optional<XdgAssociationFiles> XdgAssociationFilesFor(const std::string& home, const std::string& dataHome,
                                                          const std::string& configHome);

}  // namespace droplet
