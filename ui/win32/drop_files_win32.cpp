#include "ui/win32/drop_files_win32.h"

namespace droplet {

unsigned DropHandle::FileCount() const {
  return DragQueryFileA(drop_, 0xFFFFFFFF, nullptr, 0);
}

std::string DropHandle::FilePath(unsigned index) const {
  const UINT length = DragQueryFileA(drop_, index, nullptr, 0);
  if (length == 0) return {};
  std::string path(length + 1, '\0');
  const UINT copied = DragQueryFileA(drop_, index, path.data(), length + 1);
  path.resize(copied);
  return path;
}

}  // namespace droplet
