#pragma once
// The one way a folder is removed with everything in it. A link inside (a symbolic link, a
// junction) goes as a link: what it points to is never looked into, so a link that someone put
// there cannot make the removal delete files elsewhere.
#include <filesystem>

namespace droplet {

// A path in the system's own form (UTF-16 on Windows, bytes elsewhere), which needs no conversion
// (and no locale) to reach the system's calls.
using NativePath = std::filesystem::path::string_type;

// Removes `folder` and what it holds, as far as it can; a link given as `folder` goes as a link.
void RemoveFolderTree(const NativePath& folder);

}  // namespace droplet
