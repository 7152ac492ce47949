/*
 * Walks a folder listing, pairing the entry FindFirstFileW already returned with later
 * FindNextFileW calls.
 */
#include "tools/file_search_win32.h"

namespace droplet {

// found_ is declared before handle_, so its zeroing cannot wipe the first entry.
FileSearch::FileSearch(const std::wstring& pattern) : handle_(FindFirstFileW(pattern.c_str(), &found_)) {}

bool FileSearch::Next(WIN32_FIND_DATAW& entry) {
  while (handle_) {
    if (first_) {
      first_ = false;
    } else if (!FindNextFileW(handle_.Get(), &found_)) {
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
