/*
 * Hashes an APK in two levels: chunks first, then the joined chunk digests. ContentDigest checks
 * the section offsets, sends two file ranges through DigestRange and passes the patched end record
 * straight to DigestChunks. All three passes append to one string and one counter, so their order
 * is part of the result.
 */
#include "apk/apk_content_digest.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace droplet {
namespace {

constexpr std::uint64_t kChunkSize = 1u << 20;
constexpr std::size_t kEndRecordSize = 22, kDirectoryOffsetField = 16;

// Lowest byte first, so 0x80000 gives 00 00 08 00. Bits above the 32nd are dropped, so callers
// must bound the value.
std::string Le32Bytes(std::uint64_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

// Appends the digest of each chunk of `bytes` to `digests`; false when a digest cannot be made.
bool DigestChunks(std::string_view bytes, crypto::Hash hash, std::string& digests, std::uint64_t& chunks) {
  for (std::size_t at = 0; at < bytes.size(); at += kChunkSize) {
    const std::string_view chunk = bytes.substr(at, kChunkSize);
    const std::string digest = crypto::Digest(hash, {std::string_view("\xa5", 1), Le32Bytes(chunk.size()), chunk});
    if (digest.empty()) return false;
    digests += digest;
    ++chunks;
  }
  return true;
}

// The chunks of the file's bytes from `begin` to `end`, read one at a time.
bool DigestRange(ZipFile& file, std::uint64_t begin, std::uint64_t end, crypto::Hash hash, std::string& digests,
                 std::uint64_t& chunks) {
  std::string buffer;
  for (std::uint64_t at = begin; at < end; at += kChunkSize) {
    // The buffer never exceeds one chunk, so each DigestChunks call adds at most one digest: 2.5
    // MiB takes three reads, the last of 0.5 MiB.
    buffer.resize(static_cast<std::size_t>(std::min(kChunkSize, end - at)));
    if (!file.ReadAt(at, buffer.data(), buffer.size()) || !DigestChunks(buffer, hash, digests, chunks)) return false;
  }
  return true;
}

}  // namespace

std::string ContentDigest(ZipFile& file, const ContentSections& sections, crypto::Hash hash) {
  const std::uint64_t fileSize = file.Size();
  // Ordering is tested first so that the unsigned subtractions cannot wrap. The end record may
  // carry a comment of up to 0xFFFF bytes.
  if (sections.blockOffset > sections.directoryOffset || sections.directoryOffset > sections.endOffset ||
      sections.endOffset > fileSize || fileSize - sections.endOffset < kEndRecordSize ||
      fileSize - sections.endOffset > kEndRecordSize + 0xFFFF || sections.blockOffset > 0xFFFFFFFFu) {
    return {};
  }
  std::string digests;
  std::uint64_t chunks = 0;
  if (!DigestRange(file, 0, sections.blockOffset, hash, digests, chunks) ||
      !DigestRange(file, sections.directoryOffset, sections.endOffset, hash, digests, chunks)) {
    return {};
  }
  std::string end(static_cast<std::size_t>(fileSize - sections.endOffset), '\0');
  if (!file.ReadAt(sections.endOffset, end.data(), end.size())) return {};
  // The size check above leaves at least 22 bytes, so bytes 16 to 19 exist.
  end.replace(kDirectoryOffsetField, 4, Le32Bytes(sections.blockOffset));
  if (!DigestChunks(end, hash, digests, chunks) || chunks > 0xFFFFFFFFu) return {};
  return crypto::Digest(hash, {std::string_view("\x5a", 1), Le32Bytes(chunks), digests});
}

}  // namespace droplet
