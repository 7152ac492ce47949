#include "tools/file_link.h"

#include <windows.h>

namespace droplet {

FileLinkResult LinkOrCopyFile(const std::string& from, const std::string& to) {
  if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) return FileLinkResult::Linked;
  if (CopyFileA(from.c_str(), to.c_str(), TRUE)) return FileLinkResult::Copied;
  const DWORD error = GetLastError();
  if (error != ERROR_FILE_EXISTS) DeleteFileA(to.c_str());  // what a failed copy wrote
  return FileLinkResult::Failed;
}

}  // namespace droplet
