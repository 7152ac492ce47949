#pragma once
// The APK and bundle files that a folder dropped on the window gives.
#include <cstddef>
#include <string>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

struct FolderApps {
  bool readable = false;           // false: the folder could not be listed
  std::vector<std::string> paths;  // in the order of their names
  std::size_t unnamed = 0;         // files named like APKs whose names the code page cannot hold
};

// The folder's own regular files (not its subfolders') that the path check takes: by their
// extension, or, for a name with no extension or with ".apk" inside ("Weather.apk.1",
// "Weather.apk(1)"), by their content. Other names are not opened, so that a folder of many
// files costs one listing.
FolderApps AppFilesInFolder(const std::string& folder, CodePage codePage);

}  // namespace droplet
