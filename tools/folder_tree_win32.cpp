#include "tools/folder_tree.h"

#include <windows.h>

#include <string>

#include "tools/file_search_win32.h"
#include "tools/unique_handle_win32.h"

namespace droplet {
namespace {

// Not std::filesystem::remove_all: whether that tells a junction from a folder is up to the library.
void RemoveEntry(const std::wstring& path, DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link to a folder is removed like an empty folder, a link to a file like a file.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveDirectoryW(path.c_str());
    } else {
      DeleteFileW(path.c_str());
    }
    return;
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    {
      FileSearch search(path + L"\\*");
      for (WIN32_FIND_DATAW entry; search.Next(entry);) {
        RemoveEntry(path + L"\\" + entry.cFileName, entry.dwFileAttributes);
      }
    }
    RemoveDirectoryW(path.c_str());
  } else {
    DeleteFileW(path.c_str());
  }
}

}  // namespace

void RemoveFolderTree(const NativePath& folder) {
  std::wstring path = folder;
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  WIN32_FIND_DATAW facts;
  // A link's own attributes, not its target's.
  if (!UniqueFindHandle(FindFirstFileW(path.c_str(), &facts))) return;
  RemoveEntry(path, facts.dwFileAttributes);
}

}  // namespace droplet
