#pragma once
// One zip entry read into memory, refused when it would be larger than the caller allows.
#include <cstdint>
#include <string>

#include "apk/apk_error.h"
#include "tools/zip/zip_file.h"
#include "tools/zip/zip_archive.h"

namespace droplet {

struct EntryBytes {
  ApkError error = ApkError::None;  // TooLarge, BadEntry (truncated, bad deflate data, wrong CRC-32)
  std::string bytes;
};

// The bytes of `entry` (listed by ListZip from the same file), at most `maxSize` of them.
EntryBytes ReadEntryBytes(ZipFile& file, const ZipEntry& entry, std::uint64_t maxSize);
// The same for an entry of ListZipDirectory's `listing`, whose local header is read first (and
// not at all when the entry is too large): BadEntry when that header is not one.
EntryBytes ReadListedEntryBytes(ZipFile& file, const ZipListing& listing, const ZipEntry& entry, std::uint64_t maxSize);

}  // namespace droplet
