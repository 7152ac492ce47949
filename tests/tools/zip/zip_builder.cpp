/*
 * Writes a zip archive byte by byte, so that tests can make records no ordinary tool would write.
 * BuildZip goes through the entries once, appending local headers and data to one string and
 * central records to another, then joins the two and adds the end records. Declared values replace
 * the computed ones in the headers only; the data itself stays as given.
 */
#include "tests/tools/zip/zip_builder.h"

#include <zlib.h>

namespace droplet::test {
namespace {

// Low byte first, as zip stores numbers: 0x04034b50 in 4 bytes comes out as 50 4B 03 04. Bits
// beyond the width are dropped.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Negative window bits give a bare deflate stream without zlib's header and checksum, which is the
// form zip holds. The buffer has deflateBound's size, so a single Z_FINISH call can complete the
// stream.
std::string RawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void PutLocal(std::string& body, const ZipBuildEntry& e, std::uint16_t method, std::uint32_t crc, const std::string& stored,
              std::uint64_t size) {
  const std::uint64_t all = 0xFFFFFFFF;
  Put(body, 0x04034b50, 4);
  Put(body, e.zip64 ? 45 : 20, 2);
  Put(body, e.flags, 2);
  Put(body, method, 2);
  Put(body, 0, 4);  // time, date
  Put(body, crc, 4);
  Put(body, e.zip64 ? all : stored.size(), 4);
  Put(body, e.zip64 ? all : size, 4);
  Put(body, e.name.size(), 2);
  Put(body, e.zip64 ? 20 : 0, 2);
  body += e.name;
  // The extra field is 4 bytes of id and length plus two 8-byte sizes, which makes the 20
  // announced above. The uncompressed size comes first, the reverse of the header's order.
  if (e.zip64) {
    Put(body, 1, 2), Put(body, 16, 2), Put(body, size, 8), Put(body, stored.size(), 8);
  }
  body += stored;
}

}  // namespace

std::string BuildZip(const std::vector<ZipBuildEntry>& entries, const ZipBuildOptions& options) {
  std::string body, directory;
  struct Written {
    std::uint64_t offset, storedSize;
    std::uint32_t crc;
  };
  std::vector<Written> written;
  for (const ZipBuildEntry& e : entries) {
    const std::string stored = e.dataOf ? "" : e.deflate ? RawDeflate(e.data) : e.data;
    std::uint32_t crc = e.declaredCrc.value_or(
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
    const std::uint64_t size = e.declaredSize.value_or(e.data.size());
    std::uint64_t offset = body.size(), storedSize = stored.size();
    const std::uint16_t method = e.deflate ? 8 : 0;
    const std::uint64_t all = 0xFFFFFFFF;
    if (e.dataOf) {
      // Only an entry already written can be shared; at() throws for a later index. The shared
      // values are recorded again below, so pointing at a sharing entry leads to the same bytes.
      const Written& shared = written.at(*e.dataOf);
      offset = shared.offset, storedSize = shared.storedSize, crc = shared.crc;
    }
    written.push_back({offset, storedSize, crc});
    // This override reaches the central record alone; the local header keeps the true stored size.
    const std::uint64_t centralCompressed = e.declaredCompressedSize.value_or(storedSize);

    if (!e.dataOf) PutLocal(body, e, method, crc, stored, size);

    Put(directory, 0x02014b50, 4);
    Put(directory, e.zip64 ? 45 : 20, 2);
    Put(directory, e.zip64 ? 45 : 20, 2);
    Put(directory, e.flags, 2);
    Put(directory, method, 2);
    Put(directory, 0, 4);
    Put(directory, crc, 4);
    Put(directory, e.zip64 ? all : centralCompressed, 4);
    Put(directory, e.zip64 ? all : size, 4);
    Put(directory, e.name.size(), 2);
    Put(directory, e.zip64 ? 28 : 0, 2);
    Put(directory, 0, 2);  // comment
    Put(directory, 0, 2);  // disk
    Put(directory, 0, 2);  // internal attributes
    Put(directory, 0, 4);  // external attributes
    Put(directory, e.zip64 ? all : offset, 4);
    directory += e.name;
    // Three 8-byte values make 24, and 28 with id and length. The all-ones fields above send the
    // reader here.
    if (e.zip64) {
      Put(directory, 1, 2), Put(directory, 24, 2);
      Put(directory, size, 8), Put(directory, centralCompressed, 8), Put(directory, offset, 8);
    }
  }
  std::string zip = body + directory;
  if (options.zip64End) {
    const std::uint64_t recordAt = zip.size();
    Put(zip, 0x06064b50, 4);
    // The record's size leaves out its first 12 bytes, the signature and this field: 2 + 2 + 4 + 4
    // + 4 * 8 = 44.
    Put(zip, 44, 8);
    Put(zip, 45, 2), Put(zip, 45, 2);
    Put(zip, 0, 4), Put(zip, 0, 4);
    Put(zip, entries.size(), 8), Put(zip, entries.size(), 8);
    Put(zip, directory.size(), 8), Put(zip, body.size(), 8);
    // The locator, which tells where the ZIP64 record starts; the plain end record has no room for
    // that.
    Put(zip, 0x07064b50, 4);
    Put(zip, 0, 4), Put(zip, recordAt, 8), Put(zip, 1, 4);
  }
  Put(zip, 0x06054b50, 4);
  Put(zip, 0, 2), Put(zip, 0, 2);
  // With ZIP64 the count, size and offset hold their highest values, which refers the reader to
  // the record above. The offset is body.size() because the directory directly follows the body.
  Put(zip, options.zip64End ? 0xFFFF : entries.size(), 2);
  Put(zip, options.zip64End ? 0xFFFF : entries.size(), 2);
  Put(zip, options.zip64End ? 0xFFFFFFFF : directory.size(), 4);
  Put(zip, options.zip64End ? 0xFFFFFFFF : body.size(), 4);
  Put(zip, options.comment.size(), 2);
  zip += options.comment;
  return zip;
}

}  // namespace droplet::test
