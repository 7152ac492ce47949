/*
 * Compares ZipCrc32 with zlib's crc32 over pseudo-random bytes, varying size, start offset and
 * running value. A second test feeds one block in pieces, each result being the next call's
 * starting value, and checks a published CRC that does not depend on zlib.
 */
#include "tools/zip/zip_crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>

namespace droplet {
namespace {

std::uint32_t ZlibCrc(std::uint32_t crc, const std::string& bytes, std::size_t at, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(size)));
}

// Every size around the folding's steps (16 and 64 bytes), from unaligned starts, begun afresh and
// continued from another CRC: the same as zlib's.
TEST(ZipCrcTest, IsZlibsCrcForEverySizeStartAndRunningValue) {
  std::mt19937 random(25);
  // The largest size below, 299985, read from the largest offset, 15, ends exactly at this
  // buffer's end; a larger size or offset needs a longer buffer.
  std::string bytes(300000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  for (const std::uint32_t running : {0u, 0x12345678u, 0xFFFFFFFFu}) {
    for (const std::size_t at : {0, 1, 7, 15}) {
      for (std::size_t size = 0; size <= 300; ++size) {
        ASSERT_EQ(ZipCrc32(running, bytes.data() + at, size), ZlibCrc(running, bytes, at, size))
            << "size " << size << " at " << at << " from " << running;
      }
      for (const std::size_t size : {1023, 4096, 65537, 299985}) {
        ASSERT_EQ(ZipCrc32(running, bytes.data() + at, size), ZlibCrc(running, bytes, at, size)) << size;
      }
    }
  }
}

TEST(ZipCrcTest, APieceByPieceCrcIsTheWholesAndKnownValuesHold) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  EXPECT_EQ(ZipCrc32(0, text.data(), text.size()), 0x414FA339u);
  std::string block(1000, 'a');
  std::uint32_t pieces = 0;
  // Steps of 77 give twelve full pieces, 924 bytes, and a last one of 76, which std::min keeps
  // inside the block.
  for (std::size_t at = 0; at < block.size(); at += 77) {
    pieces = ZipCrc32(pieces, block.data() + at, std::min<std::size_t>(77, block.size() - at));
  }
  EXPECT_EQ(pieces, ZipCrc32(0, block.data(), block.size()));
  // No bytes leave the running value as it is, even with a null pointer.
  EXPECT_EQ(ZipCrc32(0, nullptr, 0), 0u);
}

}  // namespace
}  // namespace droplet
