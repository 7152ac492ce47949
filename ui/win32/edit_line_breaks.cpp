/*
 * Looks at the character before each "\n", so "a\nb\r\nc" becomes "a\r\nb\r\nc" and converting a
 * second time changes nothing.
 */
#include "ui/win32/edit_line_breaks.h"

namespace droplet {

std::string ToEditLineBreaks(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
    result += text[i];
  }
  return result;
}

}  // namespace droplet
