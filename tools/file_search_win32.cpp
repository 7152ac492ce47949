#include "tools/file_search_win32.h"

namespace droplet {

FileSearch::FileSearch(const std::wstring& pattern) : handle_(FindFirstFileW(pattern.c_str(), &found_)) {}

FileSearch::~FileSearch() {
  if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
}

bool FileSearch::Next(WIN32_FIND_DATAW& entry) {
  while (handle_ != INVALID_HANDLE_VALUE) {
    if (first_) {
      first_ = false;
    } else if (!FindNextFileW(handle_, &found_)) {
      return false;
    }
    const std::wstring name = found_.cFileName;
    if (name != L"." && name != L"..") {
      entry = found_;
      return true;
    }
  }
  return false;
}

}  // namespace droplet
