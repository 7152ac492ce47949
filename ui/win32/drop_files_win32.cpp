/*
 * Asks the shell twice for a path, first for its length and then for the text, so no fixed limit
 * such as MAX_PATH applies.
 */
#include "ui/win32/drop_files_win32.h"

namespace droplet {

unsigned DropHandle::FileCount() const {
  return DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0);
}

std::wstring DropHandle::FilePath(unsigned index) const {
  const UINT length = DragQueryFileW(drop_, index, nullptr, 0);
  if (length == 0) return {};
  std::wstring path(length + 1, L'\0');
  const UINT copied = DragQueryFileW(drop_, index, path.data(), length + 1);
  path.resize(copied);
  return path;
}

}  // namespace droplet
