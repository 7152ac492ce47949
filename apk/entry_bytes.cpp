// Stored entries are read in place; deflated ones inflate straight into a buffer of the recorded
// size, which the data may not overrun.
#include "apk/entry_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "tools/zip/zip_crc.h"
#include "tools/zip/zip_inflater.h"

namespace droplet {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Expects `out` already resized to the recorded size, and succeeds only if the stream ends having
// produced exactly that many bytes.
bool Inflate(ZipFile& file, const ZipEntry& entry, std::string& out) {
  Inflater inflater;
  if (!inflater.Ok()) return false;
  z_stream& z = inflater.Stream();
  std::vector<unsigned char> input(kChunk);
  z.next_out = reinterpret_cast<unsigned char*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  unsigned char spare = 0;  // where inflate shows that the data would overrun the recorded size
  for (std::uint64_t read = 0; read < entry.compressedSize;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, entry.compressedSize - read));
    if (!file.ReadAt(entry.dataOffset + read, input.data(), count)) return false;
    read += count;
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(count);
    while (z.avail_in > 0) {
      // A full buffer does not mean that the stream is over: its end marker may still be unread.
      // One spare byte lets inflate go on to it, and `next_out` moves past `spare` only if there
      // was real data left. This also lets an empty entry, with no output space at all, reach its
      // end.
      if (z.avail_out == 0) {
        z.next_out = &spare;
        z.avail_out = 1;
      }
      const int status = inflate(&z, Z_NO_FLUSH);
      if (z.next_out == &spare + 1) return false;  // more bytes than recorded
      if (status == Z_STREAM_END) return z.total_out == out.size();
      if (status != Z_OK) return false;
    }
  }
  return false;  // the data ended before the stream did
}

}  // namespace

// The size limit is tested before the buffer is allocated.
EntryBytes ReadEntryBytes(ZipFile& file, const ZipEntry& entry, std::uint64_t maxSize) {
  EntryBytes result;
  if (entry.size > maxSize) {
    result.error = ApkError::TooLarge;
    return result;
  }
  result.bytes.resize(static_cast<std::size_t>(entry.size));
  // Method 0 is stored, where both sizes must agree, and 8 is deflate; any other method ends as
  // BadEntry.
  const bool ok = entry.method == 0 ? entry.compressedSize == entry.size &&
                                          file.ReadAt(entry.dataOffset, result.bytes.data(), result.bytes.size())
                                    : entry.method == 8 && Inflate(file, entry, result.bytes);
  // A failed read, bad data and a wrong checksum all give BadEntry, and the partial bytes are
  // dropped.
  if (!ok || ZipCrc32(0, result.bytes.data(), result.bytes.size()) != entry.crc32) {
    result.bytes.clear();
    result.error = ApkError::BadEntry;
  }
  return result;
}

// `entry` is const, so the header is read into a copy, and the data is then read through that
// copy.
EntryBytes ReadListedEntryBytes(ZipFile& file, const ZipListing& listing, const ZipEntry& entry, std::uint64_t maxSize) {
  EntryBytes result;
  ZipEntry located = entry;
  if (entry.size > maxSize) {
    result.error = ApkError::TooLarge;
  } else if (ReadZipLocalHeader(file, listing, located) != ZipError::None) {
    result.error = ApkError::BadEntry;
  } else {
    result = ReadEntryBytes(file, located, maxSize);
  }
  return result;
}

}  // namespace droplet
