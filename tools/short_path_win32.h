#pragma once
// Names in the ANSI code page for existing files and folders whose long names it cannot hold: the
// short (8.3) name, which the volume may keep in plain ASCII.
#include <optional>
#include <string>

namespace droplet {

// The short path of an existing file or folder, when it is plain ASCII.
std::optional<std::string> AsciiShortPath(const std::wstring& path);

// An existing path in the code page: itself, or its short path.
std::optional<std::string> AnsiPathOf(const std::wstring& path);

}  // namespace droplet
