#pragma once
// The texts of the tools that the user reads, in one place: where a missing tool comes from, where
// tools are looked for, and why a package name was refused.
#include <string>
#include <string_view>

namespace droplet {

// What to install (or where to put what) so that `tool` ("adb" or "aapt") is found: on Windows, on
// Debian and the systems made from it, and on the other POSIX systems.
std::string WindowsToolInstallHint(const std::string& tool);
std::string DebianToolInstallHint(const std::string& tool);
std::string PackageManagerToolInstallHint(const std::string& tool);

// Where tools are looked for, for "not found" messages.
inline constexpr const char* kWindowsToolSearch = "程序所在文件夹、系统文件夹和 PATH 中的文件夹";
inline constexpr const char* kPosixToolSearch = "程序所在文件夹和 PATH 中的文件夹";

// Why an uninstall of `name` was refused; the name is shown bounded, its control characters as '?'.
std::string InvalidPackageNameText(std::string_view name);

}  // namespace droplet
