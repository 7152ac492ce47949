#include "tools/private_folder.h"

#include <windows.h>

namespace droplet {
namespace {

// Closes a FindFirstFile search once.
class FindOwner {
 public:
  explicit FindOwner(HANDLE find) : find_(find) {}
  ~FindOwner() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  }
  FindOwner(const FindOwner&) = delete;
  FindOwner& operator=(const FindOwner&) = delete;
  HANDLE Get() const { return find_; }

 private:
  HANDLE find_;
};

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Create() {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length > MAX_PATH) return nullptr;
  LARGE_INTEGER counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QueryPerformanceCounter(&counter);
    const std::string path = std::string(base) + "droplet-bundle-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(counter.QuadPart % 1000000007 + attempt);
    // Below the user's own temporary folder, which only the user can read.
    if (CreateDirectoryA(path.c_str(), nullptr)) return std::unique_ptr<PrivateFolder>(new PrivateFolder(path));
    if (GetLastError() != ERROR_ALREADY_EXISTS) return nullptr;
  }
  return nullptr;
}

PrivateFolder::~PrivateFolder() {
  WIN32_FIND_DATAA item;
  {
    FindOwner find(FindFirstFileA(FileFor("*").c_str(), &item));
    if (find.Get() != INVALID_HANDLE_VALUE) {
      do {
        if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileA(FileFor(item.cFileName).c_str());
      } while (FindNextFileA(find.Get(), &item));
    }
  }
  RemoveDirectoryA(path_.c_str());
}

std::string PrivateFolder::FileFor(const std::string& name) const { return path_ + "\\" + name; }

}  // namespace droplet
