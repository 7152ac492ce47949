#pragma once
// The window system's texts are UTF-16; the program's own strings are in the ANSI code page.
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

std::wstring WideFromAnsi(std::string_view text);

// The text in the ANSI code page; nothing when it holds a character that code page lacks.
std::optional<std::string> AnsiFromWide(std::wstring_view text);

// The text in UTF-8, every character kept (for the checks that look only at ASCII characters).
std::string Utf8FromWide(std::wstring_view text);

}  // namespace droplet
