#pragma once
// The path check that guards every request: the path names an existing regular file whose last
// extension is ".apk" or a bundle's (in any letter case).
#include <optional>
#include <string>
#include <string_view>

#include "operations/file_probe.h"
#include "tools/code_page.h"

namespace droplet {

enum class PathProblem { None, Empty, NotUtf8, TooLong, NotFound, Wildcard, Folder, NotApk, NotRegularFile };

// The path box's text as a path: the text itself when it names an existing file or folder (the
// exact path that was shown and inspected); otherwise surrounding whitespace and line breaks off,
// and one pair of surrounding double quotes (as a path copied from the file manager has).
std::string NormalizePathText(std::string_view text);

// The path's last part, after its last separator ('/' or '\\').
std::string_view FileNameOf(std::string_view path, CodePage codePage);
// The file name's last extension in lower case ("apk"); empty when it has none.
std::string LastExtension(std::string_view path, CodePage codePage);
// Whether the file name's last extension is ".apk", in any letter case.
bool HasApkExtension(std::string_view path, CodePage codePage);
// Whether it names a file Droplet installs: an APK or a bundle (.apks, .xapk, .apkm, .zip).
bool HasAppFileExtension(std::string_view path, CodePage codePage);

PathProblem ExamineApkPath(const std::string& path, CodePage codePage);

// The same check over what is known of the file (nothing: there is none), for a path whose facts
// come from elsewhere. The length is not checked here.
PathProblem ExamineApkFacts(const std::string& path, const std::optional<FileFacts>& facts, CodePage codePage);

// The path with every byte that is not part of a whole UTF-8 character written as \xHH, so that a
// message can name it.
std::string ShowableUtf8(std::string_view text);

// The message for a problem: PathProblemText (operation_texts.h).

}  // namespace droplet
