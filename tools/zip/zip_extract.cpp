// Extracts one listed entry: stored bytes are copied, deflated ones inflated with zlib; the output
// may not grow past the entry's recorded size, and its CRC-32 must match.
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_crc.h"
#include "tools/zip/zip_file.h"
#include "tools/zip/zip_inflater.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace droplet {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// Streams the entry's bytes to `out`.
ZipError Copy(ZipFile& file, const ZipEntry& entry, OutputFile& out) {
  // Buffers no larger than the entry needs: bundles can hold thousands of small entries.
  std::vector<unsigned char> input(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, entry.compressedSize)));
  std::vector<unsigned char> output;
  std::unique_ptr<Inflater> inflater;
  if (entry.method == 8) {
    inflater = std::make_unique<Inflater>();
    if (!inflater->Ok()) return ZipError::CannotWrite;
    output.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, std::max<std::uint64_t>(entry.size, 1))));
  }
  std::uint64_t read = 0, written = 0;
  std::uint32_t crc = 0;
  bool streamEnd = entry.method == 0;
  const auto emit = [&](const unsigned char* bytes, std::size_t count) {
    if (count > entry.size - written) return ZipError::SizeMismatch;
    written += count;
    crc = ZipCrc32(crc, bytes, count);
    if (!out.Write(bytes, count)) return ZipError::CannotWrite;
    return ZipError::None;
  };
  while (read < entry.compressedSize) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, entry.compressedSize - read));
    if (!file.ReadAt(entry.dataOffset + read, input.data(), count)) return ZipError::Truncated;
    read += count;
    if (!inflater) {
      if (const ZipError error = emit(input.data(), count); error != ZipError::None) return error;
      continue;
    }
    z_stream& z = inflater->Stream();
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(count);
    do {  // until inflate leaves room in the output: then it has used all the input it can
      z.next_out = output.data();
      z.avail_out = static_cast<uInt>(output.size());
      const int status = inflate(&z, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return ZipError::CrcMismatch;
      if (const ZipError error = emit(output.data(), output.size() - z.avail_out); error != ZipError::None) return error;
      if (status == Z_STREAM_END) streamEnd = true;
    } while (!streamEnd && z.avail_out == 0);
    if (streamEnd) break;
  }
  if (!streamEnd || written != entry.size) return ZipError::SizeMismatch;
  if (crc != entry.crc32) return ZipError::CrcMismatch;
  return ZipError::None;
}

}  // namespace

ZipExtractResult ExtractZipEntry(const std::string& archivePath, const ZipEntry& entry, const std::string& outputPath) {
  ZipExtractResult result;
  ZipFile file(archivePath);
  if (!file.IsOpen()) {
    result.error = ZipError::CannotOpen;
    return result;
  }
  ZipError error = ZipError::None;
  {
    OutputFile out(outputPath);
    if (!out.IsOpen()) {
      result.error = ZipError::CannotWrite;
      return result;
    }
    error = Copy(file, entry, out);
    if (!out.Close() && error == ZipError::None) error = ZipError::CannotWrite;
  }
  if (error != ZipError::None) {
    std::remove(outputPath.c_str());
    result.error = error;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace droplet
