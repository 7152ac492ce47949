/*
 * Reads the owning process id back out of a folder name, and deletes the folder tree on
 * destruction.
 */
#include "tools/private_folder.h"

#include "tools/folder_tree.h"

namespace droplet {

unsigned long PrivateFolderOwner(std::string_view name) {
  if (!name.starts_with(kPrivateFolderPrefix)) return 0;
  name.remove_prefix(kPrivateFolderPrefix.size());
  unsigned long pid = 0;
  std::size_t digits = 0;
  // Nine digits cannot overflow 32 bits; a tenth lands on the '-' check and gives 0.
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 9; ++digits) {
    pid = pid * 10 + static_cast<unsigned long>(name[digits] - '0');
  }
  return digits > 0 && digits < name.size() && name[digits] == '-' ? pid : 0;
}

PrivateFolder::~PrivateFolder() { RemoveFolderTree(folder_); }

}  // namespace droplet
