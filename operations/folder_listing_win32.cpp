#include <windows.h>

#include "operations/folder_listing.h"
#include "tools/file_search_win32.h"
#include "tools/wide_text_win32.h"

namespace droplet {

FolderListing ListFolder(const std::string& folder) {
  FolderListing listing;
  std::wstring wide = WideFromAnsi(folder);
  if (!wide.empty() && wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return listing;
  const std::string prefix = folder.ends_with('\\') || folder.ends_with('/') ? folder : folder + "\\";
  FileSearch search(wide + L"*");
  for (WIN32_FIND_DATAW entry; search.Next(entry);) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (std::optional<std::string> name = AnsiFromWide(entry.cFileName)) {
      listing.paths.push_back(prefix + *name);
    } else {
      listing.unnamed.push_back(AnsiFromWideLossy(entry.cFileName));
    }
  }
  listing.ok = true;
  return listing;
}

}  // namespace droplet
