/*
 * Judges a PNG by the fixed fields at its start, so its size is known before any pixel is decoded.
 * Passing says nothing about the data after the header, which may still fail to decode.
 */
#include "ui/icon_png.h"

#include <cstdint>

namespace droplet {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool IsDrawableIconPng(std::string_view png) {
  // The signature (8), the chunk's length (4) and type (4), then its width (4) and height (4).
  if (png.size() > kMaxIconPngBytes || png.size() < 24 || !png.starts_with(kSignature)) return false;
  if (BigEndian32(png, 8) != 13 || png.substr(12, 4) != "IHDR") return false;
  // Unsigned, so a side with its top bit set fails the upper limit instead of passing as negative.
  const std::uint32_t width = BigEndian32(png, 16), height = BigEndian32(png, 20);
  return width >= 1 && height >= 1 && width <= kMaxIconPngSide && height <= kMaxIconPngSide;
}

}  // namespace droplet
