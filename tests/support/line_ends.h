#pragma once
// Tool output as Windows programs write it: every "\n" as "\r\n".
#include <string>

namespace droplet::test {

inline std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace droplet::test
