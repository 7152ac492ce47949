#pragma once
// Reads zip archives (the container of app bundles): the entry list from the central directory,
// and chosen entries extracted to files the caller names. Stored and deflated entries, ZIP64 sizes.
//
// An entry's name never becomes a path: the caller says where each extracted entry goes, so a
// hostile name cannot reach outside the caller's folder. Archives with such names are refused all
// the same, as are truncated ones, lying sizes, encrypted entries, entries whose bytes overlap
// (one deflate stream read as many entries) and entries that would inflate far beyond their
// compressed size. Results are ZipError values; zip_texts.h turns them into sentences.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

class ZipFile;

enum class ZipError {
  None,
  CannotOpen,
  NotZip,
  Truncated,
  MultiDisk,
  Encrypted,
  Method,
  UnsafeName,
  TooManyEntries,  // more than ZipLimits::maxEntries
  Overlapping,     // entries whose bytes overlap each other or the central directory
  TooLarge,        // an entry, or all of them, beyond ZipLimits
  SizeMismatch,
  CrcMismatch,
  CannotWrite,
};

struct ZipEntry {
  std::string name;              // as stored (bundles use ASCII names)
  std::uint16_t method = 0;      // 0 stored, 8 deflated
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;        // uncompressed
  std::uint64_t localHeaderOffset = 0;
  std::uint64_t dataOffset = 0;  // where the entry's bytes start, after its local header
  bool IsDirectory() const { return !name.empty() && name.back() == '/'; }
};

// What an archive may hold at most before it is refused as a decompression bomb.
struct ZipLimits {
  std::uint64_t maxEntries = 1u << 20;
  std::uint64_t maxEntrySize = 4ull << 30;   // one entry, uncompressed
  std::uint64_t maxTotalSize = 16ull << 30;  // all entries together
  std::uint64_t maxRatio = 1000;             // uncompressed / compressed, for entries above 1 MiB
  std::uint64_t maxDirectorySize = 256ull << 20;  // the central directory's bytes, read whole
};

struct ZipListing {
  bool ok = false;
  ZipError error = ZipError::None;
  std::uint64_t archiveSize = 0;  // of the whole file
  std::uint64_t directoryOffset = 0, directorySize = 0;  // the central directory
  std::uint64_t endOffset = 0;    // where the end-of-central-directory record starts
  std::vector<ZipEntry> entries;  // in the central directory's order
};

// Lists the archive at `path` (a path in the program's code page). The entry count is checked
// against the limits before the central directory is read.
ZipListing ListZip(const std::string& path, const ZipLimits& limits = {});
// The same listing from the end record and the central directory alone, with no local header read
// (each entry's dataOffset is 0): enough to tell what an archive holds, not to extract from it.
ZipListing ListZipDirectory(const std::string& path, const ZipLimits& limits = {});
// The same over a file already open (tools/zip/zip_file.h), whose count of bytes read then covers
// the listing too.
ZipListing ListZipDirectory(ZipFile& file, const ZipLimits& limits = {});
// Reads the local header of `entry`, one of `listing`'s (ListZipDirectory of the same file), and
// sets its dataOffset: for a reader that reads a few entries, each header only when it is needed.
// Truncated when it is not a local header, Overlapping when the data runs into the directory.
ZipError ReadZipLocalHeader(ZipFile& file, const ZipListing& listing, ZipEntry& entry);

// The entries of a listing by name, sorted once, for look-ups in logarithmic time. A view: it
// refers to the entries, which must outlive it unchanged.
class ZipIndex {
 public:
  explicit ZipIndex(const std::vector<ZipEntry>& entries);
  // The entry named exactly `name` (the first in the archive when two share it), or nullptr.
  const ZipEntry* Find(std::string_view name) const;

 private:
  std::vector<const ZipEntry*> byName_;
};

struct ZipExtractResult {
  bool ok = false;
  ZipError error = ZipError::None;
};

// Writes the bytes of `entry` (from ListZip over the same archive) to the file `outputPath`,
// checking its size and CRC-32; never more than the entry's recorded size is written. On failure
// the partly written output file is removed.
ZipExtractResult ExtractZipEntry(const std::string& archivePath, const ZipEntry& entry, const std::string& outputPath);

}  // namespace droplet
