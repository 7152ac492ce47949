#include "tools/private_folder.h"

#include <windows.h>

#include <optional>
#include <string_view>

#include "tools/file_search_win32.h"
#include "tools/folder_tree.h"
#include "tools/short_path_win32.h"
#include "tools/unique_handle_win32.h"
#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

bool RunHasEnded(DWORD pid) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
}

// The folders of ended runs; never a link or junction (only real folders are looked into).
void RemoveFoldersOfEndedRuns(const std::wstring& base) {
  const std::wstring prefix(kPrivateFolderPrefix.begin(), kPrivateFolderPrefix.end());
  FileSearch search(base + prefix + L"*");
  for (WIN32_FIND_DATAW item; search.Next(item);) {
    const std::optional<std::string> name = AnsiFromWide(item.cFileName);
    const auto owner = static_cast<DWORD>(name ? PrivateFolderOwner(*name) : 0);
    const bool realFolder = (item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                            (item.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    if (owner != 0 && owner != GetCurrentProcessId() && realFolder && RunHasEnded(owner)) {
      RemoveFolderTree(base + item.cFileName);
    }
  }
}

// A folder's path ending in a backslash; empty when there is none.
std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring TemporaryFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  return length == 0 || length > MAX_PATH ? std::wstring() : WithBackslash(std::wstring(buffer, length));
}

// "Droplet" in the user's local application data, made when missing; empty when there is none.
std::wstring LocalDataFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  const std::wstring folder = WithBackslash(std::wstring(buffer, length)) + L"Droplet";
  CreateDirectoryW(folder.c_str(), nullptr);
  return WithBackslash(folder);
}

struct MadeFolder {
  std::string path;     // in the code page
  std::wstring folder;  // its real name
};

// A new folder in `base` (which ends in a backslash) whose path the code page can hold; nothing
// when none could be made there, and then `failure` says why.
std::optional<MadeFolder> MakeIn(const std::wstring& base, PrivateFolderFailure& failure) {
  if (base.empty()) return std::nullopt;
  RemoveFoldersOfEndedRuns(base);
  LARGE_INTEGER counter;
  for (int attempt = 0; attempt < 100; ++attempt) {
    QueryPerformanceCounter(&counter);
    const std::wstring folder = base + std::wstring(kPrivateFolderPrefix.begin(), kPrivateFolderPrefix.end()) +
                                WideDecimal(GetCurrentProcessId()) + L"-" +
                                WideDecimal(counter.QuadPart % 1000000007 + attempt);
    // Below the user's own folder, which only the user can read.
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      if (std::optional<std::string> path = AnsiPathOf(folder)) return MadeFolder{std::move(*path), folder};
      RemoveDirectoryW(folder.c_str());  // the tools could not be told where it is
      failure = PrivateFolderFailure::NoPathInCodePage;
      return std::nullopt;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<PrivateFolder> PrivateFolder::Create(PrivateFolderFailure* failure) {
  PrivateFolderFailure inTemporary = PrivateFolderFailure::NotMade, inLocalData = PrivateFolderFailure::NotMade;
  std::optional<MadeFolder> made = MakeIn(TemporaryFolder(), inTemporary);
  if (!made) made = MakeIn(LocalDataFolder(), inLocalData);
  if (!made) {
    if (failure) *failure = inTemporary == PrivateFolderFailure::NoPathInCodePage ? inTemporary : inLocalData;
    return nullptr;
  }
  return std::unique_ptr<PrivateFolder>(new PrivateFolder(std::move(made->path), std::move(made->folder)));
}

std::string PrivateFolder::FileFor(const std::string& name) const { return path_ + "\\" + name; }

}  // namespace droplet
