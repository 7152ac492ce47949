#include <dirent.h>

#include "operations/folder_listing.h"

namespace droplet {

FolderListing ListFolder(const std::string& folder) {
  FolderListing listing;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return listing;
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || entry->d_type == DT_DIR) continue;
    listing.paths.push_back(prefix + name);
  }
  ::closedir(dir);
  listing.ok = true;
  return listing;
}

}  // namespace droplet
