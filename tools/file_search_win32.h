#pragma once
// The entries of one folder, or those that match a pattern ("folder\\run-*"), through one search
// that is closed when it goes.
#include <windows.h>

#include <string>

namespace droplet {

class FileSearch {
 public:
  explicit FileSearch(const std::wstring& pattern);
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  // The next entry other than "." and ".."; false at the end.
  bool Next(WIN32_FIND_DATAW& entry);

 private:
  WIN32_FIND_DATAW found_{};
  HANDLE handle_;
  bool first_ = true;
};

}  // namespace droplet
