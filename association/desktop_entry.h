#pragma once
// The XDG desktop entry through which Linux desktops open APK files with Droplet.
#include <string>
#include <string_view>

namespace droplet {

inline constexpr std::string_view kApkMimeType = "application/vnd.android.package-archive";
inline constexpr std::string_view kDesktopFileId = "droplet.desktop";

// `program` as one argument of an Exec= line: quoted, with the characters that the quoting, the
// field codes and the key-file string escapes give a meaning escaped, so that it stays one path.
std::string ExecArgument(std::string_view program);

// The MimeType= value: APK files and every bundle kind, each followed by ";".
std::string HandledMimeTypes();

// The whole desktop entry for `programPath` (a full path), the opened files passed as "%F" (the
// program takes several at once), with the words a desktop's search finds it by.
std::string DesktopEntryText(std::string_view programPath);

}  // namespace droplet
