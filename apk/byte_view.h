#pragma once
// Bounded little-endian reads over the bytes of an APK's part, and the chunk header that binary XML
// and the resource table are made of.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace droplet::apk_bytes {

// Whether `count` bytes at `offset` lie inside `data`.
inline bool Fits(std::string_view data, std::size_t offset, std::size_t count) {
  return offset <= data.size() && count <= data.size() - offset;
}

// The caller has checked Fits.
inline std::uint8_t U8(std::string_view data, std::size_t at) { return static_cast<unsigned char>(data[at]); }
inline std::uint16_t U16(std::string_view data, std::size_t at) {
  return static_cast<std::uint16_t>(U8(data, at) | U8(data, at + 1) << 8);
}
inline std::uint32_t U32(std::string_view data, std::size_t at) {
  return static_cast<std::uint32_t>(U16(data, at)) | static_cast<std::uint32_t>(U16(data, at + 2)) << 16;
}

struct Chunk {
  std::uint16_t type = 0;
  std::uint16_t headerSize = 0;
  std::string_view bytes;  // the whole chunk, header included
  std::string_view Body() const { return bytes.substr(headerSize); }
};

// The chunk at `at` in `data`: false when its header is shorter than 8 bytes, or its header or its
// size reach past `data`. Its size is at least 8, so a walk over chunks always moves on.
inline bool ReadChunk(std::string_view data, std::size_t at, Chunk& chunk) {
  if (!Fits(data, at, 8)) return false;
  chunk.type = U16(data, at);
  chunk.headerSize = U16(data, at + 2);
  const std::uint32_t size = U32(data, at + 4);
  if (chunk.headerSize < 8 || size < chunk.headerSize || !Fits(data, at, size)) return false;
  chunk.bytes = data.substr(at, size);
  return true;
}

}  // namespace droplet::apk_bytes
