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

// The length of the run of three-byte characters with lead bytes E1..EF but ED (most CJK characters
// and the full-width punctuation) that `bytes` starts with, looked at two characters (one eight-byte
// word) at a time.
inline std::size_t ThreeByteRunLength(const unsigned char* bytes, std::size_t size) {
  constexpr std::uint64_t kMask = 0x0000C0C0F0C0C0F0u, kForm = 0x00008080E08080E0u;  // two of 1110xxxx 10xxxxxx 10xxxxxx
  const auto plainLead = [](unsigned char lead) { return static_cast<unsigned>(lead - 0xE1) <= 0xEF - 0xE1 && lead != 0xED; };
  std::size_t pos = 0;
  for (std::uint64_t word; pos + sizeof word <= size; pos += 6) {
    std::memcpy(&word, bytes + pos, sizeof word);
    if ((word & kMask) != kForm || !plainLead(bytes[pos]) || !plainLead(bytes[pos + 3])) break;
  }
  return pos;
}

// The length of the longest start of `text` made of whole characters. The common forms are checked
// in line: ASCII eight bytes at a time, and two- and three-byte characters whose lead byte allows
// every continuation byte (most of the letters and all of the common CJK ones); the rest by the table.
inline std::size_t WellFormedPrefixLength(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  const auto continues = [&](std::size_t at) { return at < size && (bytes[at] & 0xC0) == 0x80; };
  std::size_t pos = 0;
  while (pos < size) {
    const unsigned char lead = bytes[pos];
    if (lead < 0x80) {
      pos += AsciiPrefixLength(text.substr(pos));
    } else if (lead >= 0xC2 && lead <= 0xDF && continues(pos + 1)) {
      pos += 2;
    } else if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && continues(pos + 1) && continues(pos + 2)) {
      pos += 3;
      pos += ThreeByteRunLength(bytes + pos, size - pos);
    } else {
      const Sequence sequence = ScanSequence(text, pos);
      if (!sequence.whole) return pos;
      pos += sequence.length;
    }
  }
  return size;
}

// Whether the whole text is well-formed UTF-8.
inline bool IsWellFormed(std::string_view text) { return WellFormedPrefixLength(text) == text.size(); }

// Writes `text` to `out` with every malformed run replaced by U+FFFD.
template <typename Output>
void AppendWellFormed(std::string_view text, Output& out) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::size_t clean = 0;  // start of the run of whole characters not yet written
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos += WellFormedPrefixLength(text.substr(pos));
    if (pos == text.size()) break;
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
