/*
 * Trims, searches, cuts and tokenizes strings by byte offsets. Find and Tokenizer step with
 * CharLength from a known character start, because a trail byte can equal an ASCII character,
 * while Trim and Mid count bare bytes.
 */
#include "tools/string_rules.h"

namespace droplet {

bool IsWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string JoinedList(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "、") + item;
  return text;
}

// Trail bytes of a double-byte character are never whitespace, so trimming needs no code page.
std::string Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsWhitespace(text[begin])) ++begin;
  while (end > begin && IsWhitespace(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

std::ptrdiff_t Find(std::string_view text, std::string_view needle, std::ptrdiff_t start, CodePage codePage) {
  if (start < 0 || static_cast<std::size_t>(start) > text.size()) return -1;
  // Boundaries are found by walking from the beginning; a start inside a character moves on to the
  // next one.
  std::size_t boundary = 0;
  while (boundary < static_cast<std::size_t>(start)) boundary += CharLength(codePage, text, boundary);
  for (;;) {
    const std::size_t hit = text.find(needle, boundary);
    if (hit == std::string_view::npos) return -1;
    while (boundary < hit) boundary += CharLength(codePage, text, boundary);
    // In code page 936, seeking a backslash in 81 5C 5C hits index 1, but boundary goes from 0 to
    // 2, so the search resumes there and returns 2.
    if (boundary == hit) return static_cast<std::ptrdiff_t>(hit);
    // The hit began inside a character; look again from the character after it.
  }
}

std::string Mid(std::string_view text, std::ptrdiff_t first, std::ptrdiff_t count) {
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  const auto from = static_cast<std::size_t>(first);
  // substr throws when the offset lies past the end.
  if (from >= text.size()) return {};
  return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

// Only views are kept, so the text and the separators must outlive the tokenizer.
Tokenizer::Tokenizer(std::string_view text, std::string_view separators, CodePage codePage)
    : text_(text), separators_(separators), codePage_(codePage) {}

bool Tokenizer::IsSeparatorAt(std::size_t pos) const {
  return CharLength(codePage_, text_, pos) == 1 && separators_.find(text_[pos]) != std::string_view::npos;
}

// With ',' as separator, ",,a,b" gives "a" and leaves pos_ at 4, then "b", then empty text.
std::string Tokenizer::Next() {
  while (pos_ < text_.size() && IsSeparatorAt(pos_)) ++pos_;
  const std::size_t begin = pos_;
  while (pos_ < text_.size() && !IsSeparatorAt(pos_)) pos_ += CharLength(codePage_, text_, pos_);
  std::string token(text_.substr(begin, pos_ - begin));
  if (pos_ < text_.size()) ++pos_;  // past the separator that ends the token
  return token;
}

}  // namespace droplet
