#include "apk/string_pool.h"

#include "apk/byte_view.h"

namespace droplet {
namespace {

using namespace apk_bytes;

constexpr std::uint32_t kUtf8Flag = 0x100;
constexpr std::size_t kHeaderSize = 28;

// Writes a character of at least U+0080 as UTF-8.
char* AppendUtf8(char* out, std::uint32_t c) {
  if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  *out++ = static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// A UTF-8 pool's length: one byte, or two when the first has its top bit set.
bool Utf8Length(std::string_view s, std::size_t& at, std::size_t& length) {
  if (!Fits(s, at, 1)) return false;
  length = U8(s, at++);
  if (length & 0x80) {
    if (!Fits(s, at, 1)) return false;
    length = (length & 0x7F) << 8 | U8(s, at++);
  }
  return true;
}

// A UTF-16 pool's length in units: one unit, or two when the first has its top bit set.
bool Utf16Length(std::string_view s, std::size_t& at, std::size_t& length) {
  if (!Fits(s, at, 2)) return false;
  length = U16(s, at);
  at += 2;
  if (length & 0x8000) {
    if (!Fits(s, at, 2)) return false;
    length = (length & 0x7FFF) << 16 | U16(s, at);
    at += 2;
  }
  return true;
}

}  // namespace

bool StringPool::Parse(std::string_view chunk) {
  if (!Fits(chunk, 0, kHeaderSize)) return false;
  const std::uint16_t headerSize = U16(chunk, 2);
  const std::uint32_t count = U32(chunk, 8), styleCount = U32(chunk, 12), flags = U32(chunk, 16);
  const std::uint32_t stringsStart = U32(chunk, 20), stylesStart = U32(chunk, 24);
  if (headerSize < kHeaderSize || headerSize > chunk.size()) return false;
  if (count > (chunk.size() - headerSize) / 4) return false;
  offsets_ = chunk.substr(headerSize, std::size_t{count} * 4);
  if (count == 0) {
    count_ = 0;
    return true;
  }
  const std::size_t end = styleCount != 0 && stylesStart > stringsStart ? stylesStart : chunk.size();
  if (stringsStart < headerSize + offsets_.size() || stringsStart > end || end > chunk.size()) return false;
  strings_ = chunk.substr(stringsStart, end - stringsStart);
  count_ = count;
  utf8_ = (flags & kUtf8Flag) != 0;
  return true;
}

std::optional<std::string> StringPool::Get(std::uint32_t index) const {
  if (index >= count_) return std::nullopt;
  std::size_t at = U32(offsets_, std::size_t{index} * 4);
  std::size_t length = 0;
  if (utf8_) {
    std::size_t units = 0;  // the length in UTF-16 units, which UTF-8 pools also record
    if (!Utf8Length(strings_, at, units) || !Utf8Length(strings_, at, length) || !Fits(strings_, at, length)) {
      return std::nullopt;
    }
    return std::string(strings_.substr(at, length));
  }
  if (!Utf16Length(strings_, at, length) || length > (strings_.size() - at) / 2) return std::nullopt;
  std::string out(length * 3, '\0');  // at most three bytes of UTF-8 for each unit
  char* o = out.data();
  const unsigned char* units = reinterpret_cast<const unsigned char*>(strings_.data() + at);
  for (std::size_t i = 0; i < length; ++i) {
    std::uint32_t c = static_cast<std::uint32_t>(units[2 * i] | units[2 * i + 1] << 8);
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
      const std::uint32_t low = static_cast<std::uint32_t>(units[2 * i + 2] | units[2 * i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;  // two units, four bytes
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate
    o = AppendUtf8(o, c);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

}  // namespace droplet
