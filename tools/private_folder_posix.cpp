#include "tools/private_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace droplet {

std::unique_ptr<PrivateFolder> PrivateFolder::Create() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/droplet-bundle-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return nullptr;  // mode 0700
  return std::unique_ptr<PrivateFolder>(new PrivateFolder(pattern));
}

PrivateFolder::~PrivateFolder() {
  if (DIR* dir = opendir(path_.c_str())) {
    while (const dirent* item = readdir(dir)) {
      const std::string_view name = item->d_name;
      if (name != "." && name != "..") unlink(FileFor(std::string(name)).c_str());
    }
    closedir(dir);
  }
  rmdir(path_.c_str());
}

std::string PrivateFolder::FileFor(const std::string& name) const { return path_ + "/" + name; }

}  // namespace droplet
