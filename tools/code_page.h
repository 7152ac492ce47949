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

// The number of bytes of the character that starts at `pos`: at least 1 and never past the end for a
// `pos` inside the text, 0 at or past its end. A GBK lead byte pairs only with a trail byte after
// it (so never with a quote, a TAB or a line break); a lead byte without one, like a malformed
// UTF-8 byte, counts as one character.
std::size_t CharLength(CodePage codePage, std::string_view text, std::size_t pos);

// Whether the character at `pos` (inside the text) is well formed: false for a GBK lead byte that
// ends the text or whose next byte is no trail byte (0x40..0xFE but 0x7F), and for malformed UTF-8.
bool IsWholeCharacter(CodePage codePage, std::string_view text, std::size_t pos);

// Converts UTF-8 text into the narrow code page, in place. Malformed sequences become U+FFFD first;
// a character the code page lacks becomes the code page's default character ('?' for GBK; on
// Windows one per UTF-16 unit, so a lacking character beyond U+FFFF gives two). The text ends at its
// first NUL. Where there is no system single-byte code page (Linux), SingleByte means Latin-1.
void ConvertUtf8ToAnsi(std::string& text, CodePage target = SystemCodePage());

// The text of the narrow code page in UTF-8; what does not decode becomes U+FFFD. Where there is no
// system single-byte code page (Linux), SingleByte means Latin-1.
std::string Utf8FromAnsi(std::string_view text, CodePage source = SystemCodePage());

}  // namespace droplet
