#pragma once
// A second name for a file: a hard link where the file system makes one, else a whole copy.
#include <string>

namespace droplet {

enum class FileLinkResult { Linked, Copied, Failed };

// Makes `to` (which must not exist) name the content of `from`; both are paths in the program's
// code page. A failed copy leaves nothing at `to`.
FileLinkResult LinkOrCopyFile(const std::string& from, const std::string& to);

}  // namespace droplet
