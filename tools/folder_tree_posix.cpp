#include "tools/folder_tree.h"

namespace droplet {

// remove_all takes a symbolic link's own status: it unlinks the link and never descends into it.
void RemoveFolderTree(const NativePath& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace droplet
