#pragma once
// How UTF-8 bytes group into characters, by the Unicode standard's table of well-formed sequences.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace droplet::utf8 {

struct Sequence {
  std::size_t length;  // at least 1, never past the end
  bool whole;          // a complete, well-formed character
};

// The length of the run of ASCII bytes (below 0x80) that `text` starts with, looked at eight bytes
// at a time: tool output is mostly ASCII.
inline std::size_t AsciiPrefixLength(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::size_t pos = 0;
  for (std::uint64_t word; pos + sizeof word <= text.size(); pos += sizeof word) {
    std::memcpy(&word, text.data() + pos, sizeof word);
    if (word & kHighBits) break;
  }
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

// The sequence that starts at `pos` (which lies before the end). When it is not whole, `length`
// covers the longest run that could still begin a character (the "maximal subpart"), for which one
// U+FFFD stands; a byte that can begin nothing is such a run of 1.
inline Sequence ScanSequence(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {1, true};
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {1, false};
  }
  std::size_t length = 1;
  while (length < need && pos + length < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos + length]);
    if (byte < low || byte > high) break;
    low = 0x80;
    high = 0xBF;
    ++length;
  }
  return {length, length == need};
}

// The number of bytes at the end of `text` that begin a character the text does not finish: 0 when
// the text ends with a whole character or with bytes that can never become one.
inline std::size_t IncompleteTailLength(std::string_view text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (byte >= 0x80 && byte <= 0xBF) continue;  // a continuation byte: look further back
    const Sequence sequence = ScanSequence(text, text.size() - back);
    const bool canBegin = byte >= 0xC2 && byte <= 0xF4;
    return canBegin && !sequence.whole && sequence.length == back ? back : 0;
  }
  return 0;
}

// Whether the whole text is well-formed UTF-8.
inline bool IsWellFormed(std::string_view text) {
  for (std::size_t pos = AsciiPrefixLength(text); pos < text.size();) {
    const Sequence sequence = ScanSequence(text, pos);
    if (!sequence.whole) return false;
    pos += sequence.length;
  }
  return true;
}

// Writes `text` to `out` with every malformed run replaced by U+FFFD.
template <typename Output>
void AppendWellFormed(std::string_view text, Output& out) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t clean = 0;  // start of the run of whole characters not yet written
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      pos += AsciiPrefixLength(text.substr(pos));
      continue;
    }
    const Sequence sequence = ScanSequence(text, pos);
    if (!sequence.whole) {
      out.append(text.substr(clean, pos - clean));
      out.append(kReplacement);
      clean = pos + sequence.length;
    }
    pos += sequence.length;
  }
  out.append(text.substr(clean));
}

}  // namespace droplet::utf8
