#include "tools/windows_command_line.h"

namespace droplet {
namespace {

// A character that cannot reach the child as it stands goes as '?': a NUL would end the command
// line, and Windows turns a GBK lead byte together with whatever byte follows into one character,
// which could take our closing quote or blank with it.
constexpr char kStandIn = '?';

bool NeedsQuotes(std::string_view argument) {
  return argument.empty() || argument.find_first_of(" \t\"") != std::string_view::npos;
}

// Appends the character at `pos` (or its stand-in) and returns its length.
std::size_t AppendCharacter(std::string_view text, std::size_t pos, CodePage codePage, std::string& out) {
  if (text[pos] == '\0' || !IsWholeCharacter(codePage, text, pos)) {
    out += kStandIn;
    return 1;
  }
  const std::size_t length = CharLength(codePage, text, pos);
  out.append(text.substr(pos, length));
  return length;
}

}  // namespace

std::string QuoteWindowsArgument(std::string_view argument, CodePage codePage) {
  std::string out;
  const bool quoted = NeedsQuotes(argument);
  if (quoted) out += '"';
  std::size_t backslashes = 0;  // the run of backslashes just written
  for (std::size_t pos = 0; pos < argument.size();) {
    const char c = argument[pos];
    if (c == '\\') {
      ++backslashes;
      out += c;
      ++pos;
      continue;
    }
    if (c == '"') {
      out.append(backslashes + 1, '\\');  // the run doubled, and one for the quote
      out += c;
      ++pos;
    } else {
      pos += AppendCharacter(argument, pos, codePage, out);
    }
    backslashes = 0;
  }
  if (quoted) {
    out.append(backslashes, '\\');  // before the closing quote the run counts double
    out += '"';
  }
  return out;
}

std::string BuildWindowsCommandLine(std::string_view program, const std::vector<std::string>& args,
                                    CodePage codePage) {
  // The program name is read up to the next quote (when it begins with one) or blank, without
  // escapes; Windows file names hold no quote.
  std::string line;
  const bool quoted = NeedsQuotes(program);
  if (quoted) line += '"';
  for (std::size_t pos = 0; pos < program.size();) pos += AppendCharacter(program, pos, codePage, line);
  if (quoted) line += '"';
  for (const std::string& arg : args) {
    line += ' ';
    line += QuoteWindowsArgument(arg, codePage);
  }
  return line;
}

}  // namespace droplet

