#pragma once
// Trimming, finding, taking a piece and splitting into tokens, over whole characters of a code page.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

// Space, tab, line feed, vertical tab, form feed and carriage return; never a byte of 0x80 or above.
bool IsWhitespace(char c);

// Leading and trailing whitespace off; whitespace inside stays.
std::string Trim(std::string_view text);

// The index of the first occurrence of `needle` that begins at a character boundary at or after
// `start`; -1 when there is none or `start` lies outside 0..size.
std::ptrdiff_t Find(std::string_view text, std::string_view needle, std::ptrdiff_t start, CodePage codePage);

// The piece (first, count): negatives count as 0, count is cut to what is left, empty past the end.
std::string Mid(std::string_view text, std::ptrdiff_t first, std::ptrdiff_t count);

// The items in order as a list in Chinese text, parted by "、".
std::string JoinedList(const std::vector<std::string>& items);

// The text's lines, split at each line feed ('\n' is never a byte of a multibyte character, nor
// half of a UTF-16 one); empty lines stay, a carriage return before the feed stays with its line.
template <typename Char>
std::vector<std::basic_string_view<Char>> LinesOf(std::basic_string_view<Char> text) {
  std::vector<std::basic_string_view<Char>> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find(Char('\n'), at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Splits text into tokens separated by any of `separators`; separators in a row give no empty token.
class Tokenizer {
 public:
  Tokenizer(std::string_view text, std::string_view separators, CodePage codePage);
  // The next token, or the empty text once only separators (or nothing) are left.
  std::string Next();

 private:
  bool IsSeparatorAt(std::size_t pos) const;
  std::string_view text_;
  std::string_view separators_;
  CodePage codePage_;
  std::size_t pos_ = 0;
};

}  // namespace droplet
