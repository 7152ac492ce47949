/*
 * Builds PNG files in memory without a compression library. PngOf lays the pixels out as rows,
 * wraps them in a zlib stream of stored blocks and puts that between the header and the end chunk;
 * PutChunk adds each chunk's length and checksum. PNG's own numbers are big-endian, while the
 * stored blocks' lengths are little-endian.
 */
#include "tests/support/png_writer.h"

#include <algorithm>
#include <array>

namespace droplet::test {
namespace {

void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers type and data, but the length written above counts the data alone.
  const std::string typed = std::string(type) + std::string(data);
  out += typed;
  PutBigEndian(out, Crc32(typed));
}

std::string Header(std::uint32_t width, std::uint32_t height) {
  std::string ihdr;
  PutBigEndian(ihdr, width);
  PutBigEndian(ihdr, height);
  // The explicit 5 keeps the zero bytes, at the first of which a plain C string would end.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", ihdr);
  return png;
}

}  // namespace

std::string PngOf(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');  // no filter
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = argb(x, y);
      // Turns 0xAARRGGBB into the byte order R, G, B, A: 0x80112233 becomes 11 22 33 80.
      for (const int shift : {16, 8, 0, 24}) raw.push_back(static_cast<char>(pixel >> shift & 0xFF));
    }
  }
  std::string zlib = "\x78\x01";
  // A stored block's length has 16 bits, hence 65535. An image of 100 x 200 has 200 * 401 = 80200
  // raw bytes: a block of 65535 flagged 0, then the last of 14665 flagged 1.
  for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
    const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
    zlib.push_back(at + size >= raw.size() ? '\1' : '\0');
    for (const std::size_t value : {size, size ^ 0xFFFF}) {
      zlib.push_back(static_cast<char>(value & 0xFF));
      zlib.push_back(static_cast<char>(value >> 8 & 0xFF));
    }
    zlib += raw.substr(at, size);
    if (raw.empty()) break;
  }
  // The checksum is taken over the raw rows, without the block headers between them.
  PutBigEndian(zlib, Adler32(raw));
  std::string png = Header(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", "");
  return png;
}

std::string SolidPng(int width, int height, std::uint32_t argb) {
  return PngOf(width, height, [argb](int, int) { return argb; });
}

std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) { return Header(width, height); }

}  // namespace droplet::test
