#pragma once
// The path check that guards every request: the path names "apk" and something exists there.
#include <string>
#include <string_view>

#include "tools/code_page.h"

namespace droplet {

enum class PathProblem { None, NoApk, TooLong, NotFound };

// The path box's text as a path: the text itself when it names an existing file or folder (the
// exact path that was shown and inspected); otherwise surrounding whitespace and line breaks off,
// and one pair of surrounding double quotes (as a path copied from the file manager has).
std::string NormalizePathText(std::string_view text);

PathProblem ExamineApkPath(const std::string& path, CodePage codePage);

// The message that tells the user what is wrong with the path.
std::string PathProblemText(PathProblem problem);

}  // namespace droplet
