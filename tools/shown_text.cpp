#include "tools/shown_text.h"

#include <cstdint>

#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

std::uint32_t CodePointOf(std::string_view sequence) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(sequence[i])); };
  switch (sequence.size()) {
    case 1: return byte(0);
    case 2: return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    case 3: return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    default: return (byte(0) & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
  }
}

// C1 controls, the line and paragraph separators, and the marks that change the direction of the
// text after them (which can make a name read as something else).
bool IsHiddenControl(std::uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

void AppendHex(std::string& out, std::string_view prefix, unsigned value, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += "0123456789ABCDEF"[(value >> shift) & 0xF];
}

std::string EscapedUtf8(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Sequence sequence = utf8::ScanSequence(text, pos);
    const std::string_view character = text.substr(pos, sequence.length);
    pos += sequence.length;
    if (!sequence.whole) {
      for (const char byte : character) AppendHex(shown, "\\x", static_cast<unsigned char>(byte), 2);
      continue;
    }
    const std::uint32_t c = CodePointOf(character);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(shown, "\\x", c, 2);
    } else if (IsHiddenControl(c)) {
      AppendHex(shown, "\\u", c, 4);
    } else {
      shown += character;
    }
  }
  return shown;
}

std::string ShownName(std::string_view text, CodePage codePage) {
  std::string shown = EscapedUtf8(text);
  ConvertUtf8ToAnsi(shown, codePage);
  return shown;
}

std::vector<std::string> ShownNames(const std::vector<std::string>& names, CodePage codePage) {
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& name : names) shown.push_back(ShownName(name, codePage));
  return shown;
}

}  // namespace droplet
