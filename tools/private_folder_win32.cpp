#include "tools/private_folder.h"

#include <windows.h>

#include <string_view>

#include "tools/unique_handle_win32.h"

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

void RemoveFlatFolder(const std::string& path) {
  WIN32_FIND_DATAA item;
  {
    FindOwner find(FindFirstFileA((path + "\\*").c_str(), &item));
    if (find.Get() != INVALID_HANDLE_VALUE) {
      do {
        if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFileA((path + "\\" + item.cFileName).c_str());
      } while (FindNextFileA(find.Get(), &item));
    }
  }
  RemoveDirectoryA(path.c_str());
}

bool RunHasEnded(DWORD pid) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
}

// The folders of ended runs; never a link or junction (only real folders are looked into).
void RemoveFoldersOfEndedRuns(const std::string& base) {
  WIN32_FIND_DATAA item;
  FindOwner find(FindFirstFileA((base + std::string(kPrivateFolderPrefix) + "*").c_str(), &item));
  if (find.Get() == INVALID_HANDLE_VALUE) return;
  do {
    const auto owner = static_cast<DWORD>(PrivateFolderOwner(item.cFileName));
    const bool realFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                            (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    if (owner != 0 && owner != GetCurrentProcessId() && realFolder && RunHasEnded(owner)) {
      RemoveFlatFolder(base + item.cFileName);
    }
  } while (FindNextFileA(find.Get(), &item));
}

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Create() {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length > MAX_PATH) return nullptr;
  RemoveFoldersOfEndedRuns(base);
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

PrivateFolder::~PrivateFolder() { RemoveFlatFolder(path_); }

std::string PrivateFolder::FileFor(const std::string& name) const { return path_ + "\\" + name; }

}  // namespace droplet
