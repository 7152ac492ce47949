#include "operations/folder_apks.h"

#include <algorithm>

#include "operations/apk_path.h"
#include "operations/file_probe.h"
#include "operations/folder_listing.h"

namespace droplet {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lowered;
}

// A name that may be an APK's under another ending: worth reading its content.
bool MayBeApkByContent(std::string_view path, CodePage codePage) {
  return LastExtension(path, codePage).empty() || Lowered(FileNameOf(path, codePage)).find(".apk") != std::string::npos;
}

}  // namespace

FolderApps AppFilesInFolder(const std::string& folder, CodePage codePage) {
  FolderApps apps;
  FolderListing listing = ListFolder(folder);
  apps.readable = listing.ok;
  std::sort(listing.paths.begin(), listing.paths.end());
  for (const std::string& path : listing.paths) {
    if (!HasAppFileExtension(path, codePage) && !MayBeApkByContent(path, codePage)) continue;
    if (ExamineApkPath(path, codePage) == PathProblem::None) apps.paths.push_back(path);
  }
  apps.unnamed = static_cast<std::size_t>(std::count_if(listing.unnamed.begin(), listing.unnamed.end(), [&](const std::string& name) {
    return HasAppFileExtension(name, codePage) || MayBeApkByContent(name, codePage);
  }));
  return apps;
}

}  // namespace droplet
