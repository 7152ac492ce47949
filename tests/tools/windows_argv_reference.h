#pragma once
// A reference reading of a Windows command line, as the Microsoft C runtime splits it into argv
// (the rules CommandLineToArgvW shares), over whole characters of the code page. For tests.
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"

namespace droplet::test {

inline std::vector<std::string> ParseWindowsCommandLine(std::string_view line, CodePage codePage) {
  std::vector<std::string> argv;
  const auto isBlank = [&](std::size_t pos) { return line[pos] == ' ' || line[pos] == '\t'; };
  const auto appendCharacter = [&](std::size_t& pos, std::string& out) {
    const std::size_t length = CharLength(codePage, line, pos);
    out.append(line.substr(pos, length));
    pos += length;
  };

  // The program name: quotes switch quoting on and off, and there are no escapes.
  std::size_t pos = 0;
  std::string program;
  bool inQuotes = false;
  while (pos < line.size() && (inQuotes || !isBlank(pos))) {
    if (line[pos] == '"') {
      inQuotes = !inQuotes;
      ++pos;
    } else {
      appendCharacter(pos, program);
    }
  }
  argv.push_back(program);

  for (;;) {
    while (pos < line.size() && isBlank(pos)) ++pos;
    if (pos == line.size()) break;
    std::string arg;
    inQuotes = false;
    while (pos < line.size()) {
      std::size_t backslashes = 0;
      while (pos < line.size() && line[pos] == '\\') ++backslashes, ++pos;
      if (pos < line.size() && line[pos] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
          ++pos;
        } else if (inQuotes && pos + 1 < line.size() && line[pos + 1] == '"') {
          arg += '"';  // "" inside quotes: a literal quote
          pos += 2;
        } else {
          inQuotes = !inQuotes;
          ++pos;
        }
        continue;
      }
      arg.append(backslashes, '\\');
      if (pos == line.size() || (!inQuotes && isBlank(pos))) break;
      appendCharacter(pos, arg);
    }
    argv.push_back(arg);
  }
  return argv;
}

}  // namespace droplet::test
