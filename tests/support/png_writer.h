#pragma once
// PNG files made in memory for the tests of the windows' icon: RGBA, uncompressed (stored deflate
// blocks), any size; and one whose header claims any size, with no image behind it.
#include <cstdint>
#include <functional>
#include <string>

namespace droplet::test {

// `argb(x, y)` gives each pixel as 0xAARRGGBB.
std::string PngOf(int width, int height, const std::function<std::uint32_t(int x, int y)>& argb);
// One colour all over.
std::string SolidPng(int width, int height, std::uint32_t argb);
// The signature and an IHDR chunk for `width` x `height`, and nothing after it.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height);

}  // namespace droplet::test
