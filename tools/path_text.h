#pragma once
// What a path box's text names, in either width of text: the rule is the same for the portable
// dialog (narrow text) and the Windows window (UTF-16, before a name is given a stand-in).
#include <string>
#include <string_view>

namespace droplet {

template <typename Char>
constexpr bool IsPathBlank(Char c) {
  return c == Char(' ') || (c >= Char('\t') && c <= Char('\r'));
}

template <typename Char>
std::basic_string<Char> TrimPathBlanks(std::basic_string_view<Char> text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsPathBlank(text[begin])) ++begin;
  while (end > begin && IsPathBlank(text[end - 1])) --end;
  return std::basic_string<Char>(text.substr(begin, end - begin));
}

// Blanks and quotes may be part of a file's name (on Linux "t.apk " is another file than "t.apk"),
// so each step of trimming (the blanks and line breaks around it, then a pair of quotes around it)
// is taken only while the text before it names nothing. `namesAFile(path)` says whether it does.
template <typename Char, typename NamesAFile>
std::basic_string<Char> PathInText(std::basic_string_view<Char> text, NamesAFile namesAFile) {
  std::basic_string<Char> path(text);
  if (namesAFile(path)) return path;
  path = TrimPathBlanks<Char>(path);
  if (namesAFile(path)) return path;
  if (path.size() >= 2 && path.front() == Char('"') && path.back() == Char('"')) {
    path = TrimPathBlanks<Char>(std::basic_string_view<Char>(path).substr(1, path.size() - 2));
  }
  return path;
}

}  // namespace droplet
