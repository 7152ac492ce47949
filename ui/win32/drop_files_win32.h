#pragma once
// The files of one shell drop (WM_DROPFILES), and the one owner that hands the drop back.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace droplet {

class DropHandle {
 public:
  explicit DropHandle(HDROP drop) : drop_(drop) {}
  ~DropHandle() {
    if (drop_) DragFinish(drop_);
  }
  DropHandle(const DropHandle&) = delete;
  DropHandle& operator=(const DropHandle&) = delete;

  unsigned FileCount() const;
  // The whole path of file `index`, however long, as the shell names it; empty when there is no
  // such file.
  std::wstring FilePath(unsigned index) const;

 private:
  HDROP drop_;
};

}  // namespace droplet
