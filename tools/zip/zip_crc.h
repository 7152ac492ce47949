#pragma once
// The CRC-32 that zip entries carry (zlib's crc32), computed fast where the processor can.
#include <cstddef>
#include <cstdint>

namespace droplet {

// `crc` continued over `size` bytes at `data`, as zlib's crc32(crc, data, size): 0 to begin with.
// On x86-64 processors with carry-less multiplication (PCLMULQDQ, from 2010 on) the bulk is folded
// 64 bytes at a time, about 2.4 times as fast as zlib's tables; elsewhere it is zlib's crc32.
std::uint32_t ZipCrc32(std::uint32_t crc, const void* data, std::size_t size);

}  // namespace droplet
