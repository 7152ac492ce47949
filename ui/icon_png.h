#pragma once
// What the window agrees to decode of an APK's icon: a PNG whose header gives a size it can draw,
// at most kMaxIconPngSide pixels each way and kMaxIconPngBytes long. A hostile file's PNG can ask
// for far more memory than an icon needs; it is refused before the decoder sees it.
#include <cstddef>
#include <string_view>

namespace droplet {

inline constexpr int kMaxIconPngSide = 1024;
inline constexpr std::size_t kMaxIconPngBytes = std::size_t{4} << 20;

// The PNG signature, then an IHDR chunk of 13 bytes whose width and height are 1 to kMaxIconPngSide.
bool IsDrawableIconPng(std::string_view png);

}  // namespace droplet
