#pragma once
// Builds zip archives in memory for tests, good ones and deliberately broken ones.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace droplet::test {

struct ZipBuildEntry {
  std::string name;
  std::string data;
  bool deflate = true;
  bool zip64 = false;                          // sizes and offset in the ZIP64 extra field
  std::uint16_t flags = 0;                     // general-purpose flags (bit 0: encrypted)
  std::optional<std::uint64_t> declaredSize;   // an uncompressed size that lies
  std::optional<std::uint32_t> declaredCrc;    // a CRC-32 that lies
  std::optional<std::uint64_t> declaredCompressedSize;  // in the central directory: reaches past the data
  std::optional<std::size_t> dataOf;  // no bytes of its own: its central record points at entry N's
};

struct ZipBuildOptions {
  bool zip64End = false;  // a ZIP64 end record and locator before the plain one
  std::string comment;
};

std::string BuildZip(const std::vector<ZipBuildEntry>& entries, const ZipBuildOptions& options = {});

}  // namespace droplet::test
