#pragma once
// The answer of the Windows open-file dialog that allows several files (OFN_ALLOWMULTISELECT |
// OFN_EXPLORER) as paths. Its buffer holds the folder, then the name of each file in it, each ended
// by a NUL, and one more NUL at the end; for a single file, its whole path. Portable, so that it is
// tested on every platform.
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

// The chosen files' paths, in the dialog's order. Only what lies within `buffer` is read: a name
// that its end cuts short is left out.
std::vector<std::wstring> OpenFileNames(std::wstring_view buffer);

}  // namespace droplet
