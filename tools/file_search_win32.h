#pragma once
// The entries of one folder, or those that match a pattern ("folder\\run-*"), through one search
// that is closed when it goes.
#include <windows.h>

#include <string>

#include "tools/unique_handle_win32.h"

namespace droplet {

class FileSearch {
 public:
  explicit FileSearch(const std::wstring& pattern);
  // The next entry other than "." and ".."; false at the end.
  bool Next(WIN32_FIND_DATAW& entry);

 private:
  WIN32_FIND_DATAW found_{};
  UniqueFindHandle handle_;
  bool first_ = true;
};

}  // namespace droplet
