#pragma once
// The narrow ("ANSI") code page that the program's strings are in, and its character boundaries.
#include <cstddef>
#include <string>
#include <string_view>

namespace droplet {

enum class CodePage {
  Gbk,         // code page 936: a lead byte 0x81..0xFE and the byte after it form one character
  Utf8,        // the narrow encoding on Linux
  SingleByte,  // any other code page: every byte is a character
};

// The code page of this process: the system's ANSI code page on Windows, UTF-8 elsewhere.
CodePage SystemCodePage();

// The number of bytes of the character that starts at `pos` (at least 1, never past the end).
std::size_t CharLength(CodePage codePage, std::string_view text, std::size_t pos);

// Converts UTF-8 text into the narrow code page, in place. Malformed sequences become U+FFFD first;
// a character the code page lacks becomes the code page's default character. The text ends at its
// first NUL.
void ConvertUtf8ToAnsi(std::string& text, CodePage target = SystemCodePage());

}  // namespace droplet
