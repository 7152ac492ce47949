#pragma once
// One small settings file of the user's own (in $XDG_CONFIG_HOME/droplet or %APPDATA%\Droplet):
// read only when it is a regular file (a link is not followed), replaced in one step (a temporary
// file beside it, renamed over it). One implementation per platform.
#include <cstddef>
#include <optional>
#include <string>

namespace droplet {

enum class SettingsRead { Read, Missing, NotRegular, TooLarge, Failed };

struct SettingsFileText {
  SettingsRead status = SettingsRead::Failed;
  std::string text;
};

// The full path of `name` in the user's settings folder; nothing when there is no such folder.
std::optional<std::string> SettingsFilePath(const std::string& name);
SettingsFileText ReadSettingsFile(const std::string& path, std::size_t maxSize);
// Makes the folder where needed; false when the file could not be replaced.
bool ReplaceSettingsFile(const std::string& path, const std::string& text);

}  // namespace droplet
