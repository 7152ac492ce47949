#pragma once
// Names that come from files Droplet reads (an archive's entry names, a manifest's paths), made fit
// for a message or the log: nothing in them can break a line, steer the text's direction or pass
// for Droplet's own words.
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

// `text` (meant to be UTF-8) with a backslash doubled, a line feed, carriage return or tab written
// as \n, \r or \t, every other C0 control and DEL as \xHH, C1 controls, line and paragraph
// separators and direction marks as \uHHHH, and each byte that is no part of a whole UTF-8
// character as \xHH.
std::string EscapedUtf8(std::string_view text);

// Appends `prefix` and `value` as `digits` upper-case hexadecimal digits ("\\x" and 2: \x1F).
void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits);

// EscapedUtf8 of `text`, converted into `codePage` (the code page of the program's own texts).
std::string ShownName(std::string_view text, CodePage codePage);
std::vector<std::string> ShownNames(const std::vector<std::string>& names, CodePage codePage);

}  // namespace droplet
