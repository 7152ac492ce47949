#pragma once
// The Windows API's texts are UTF-16; the program's own strings are in the ANSI code page, and what
// may hold any character (the program's own folder, a tool's path, a serial, the association's
// values) travels in UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace droplet {

// What does not decode becomes U+FFFD.
std::wstring WideFromAnsi(std::string_view text);
std::wstring WideFromUtf8(std::string_view text);

// The text in the ANSI code page; nothing when it holds a character that code page lacks.
std::optional<std::string> AnsiFromWide(std::wstring_view text);

// The text in the ANSI code page, with the code page's default character for each one it lacks.
std::string AnsiFromWideLossy(std::wstring_view text);

// The text in UTF-8, every character kept (an unpaired surrogate becomes U+FFFD).
std::string Utf8FromWide(std::wstring_view text);

// `value` in decimal digits: std::to_wstring, without the C library's printf that it goes through.
std::wstring WideDecimal(std::uint64_t value);

}  // namespace droplet
