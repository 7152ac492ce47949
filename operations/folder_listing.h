#pragma once
// The entries of one folder (not those of its subfolders), as the system lists them.
#include <string>
#include <vector>

namespace droplet {

struct FolderListing {
  bool ok = false;                     // false: the folder could not be read
  std::vector<std::string> paths;      // its entries other than folders, each as the folder's path and its name
  std::vector<std::string> unnamed;    // names the program's code page cannot hold, shown with '?' in their place
};

FolderListing ListFolder(const std::string& folder);

}  // namespace droplet
