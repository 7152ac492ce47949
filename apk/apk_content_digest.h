#pragma once
// The content digest of the APK Signature Schemes v2 and v3: the entries (up to the signing block),
// the central directory, and the end record with its directory offset replaced by the block's, each
// cut into 1 MiB chunks; each chunk's digest over 0xa5, its length and its bytes, and the whole
// over 0x5a, the number of chunks and their digests. Read from the file a chunk at a time.
#include <cstdint>
#include <string>

#include "apk/signature_crypto.h"
#include "tools/zip/zip_file.h"

namespace droplet {

struct ContentSections {
  std::uint64_t blockOffset = 0;      // the entries end here, where the signing block starts
  std::uint64_t directoryOffset = 0;  // the central directory, up to the end record
  std::uint64_t endOffset = 0;        // the end record, up to the end of the file
};

// The digest, or empty when the file cannot be read or the sections do not fit it.
std::string ContentDigest(ZipFile& file, const ContentSections& sections, crypto::Hash hash);

}  // namespace droplet
