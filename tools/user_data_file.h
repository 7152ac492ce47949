#pragma once
// A text file of the user's own that grows by lines, in the user's data folder ($XDG_DATA_HOME/droplet,
// else ~/.local/share/droplet; %LOCALAPPDATA%\Droplet): appended to, never opened through a link,
// and kept under a bound by moving it aside, so that at most two such files exist. One
// implementation per platform; paths in UTF-8 on every platform.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

// The user's data folder for Droplet (not made here); nothing when the environment names none.
std::optional<std::string> UserDataFolder();
// `name` (UTF-8, no folders) in `folder`, joined by the platform's separator.
std::string UserDataPath(const std::string& folder, std::string_view name);

enum class AppendOutcome {
  Appended,
  NotRegular,  // a link, a folder or another kind of file stands at the path: left alone
  Failed,      // the folder or the file could not be made, moved aside or written
};

// Appends `lines` (UTF-8, each ending in "\n") to the file at `path`, made with its folders where
// missing and then begun by `header` (lines as well). When the file holds something and the lines
// would take it past `bound`, it is first moved to `rotated` (replacing the one there) and a new one
// is begun. On Windows the lines end in CR LF and a new file begins with a byte order mark, so that
// Notepad shows it as written.
AppendOutcome AppendLines(const std::string& path, const std::string& rotated, std::string_view header,
                          std::string_view lines, std::uint64_t bound);

// The local date and time now.
struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
LocalTime LocalTimeNow();

}  // namespace droplet
