// Layout: uint64 size (of what follows it), ID-value pairs (each a uint64 length, a uint32 ID and
// the value), uint64 size again, the 16 bytes of magic. Inside the scheme's value everything is a
// sequence of uint32-length-prefixed parts.
#include "apk/apk_signing_block.h"

#include "apk/byte_view.h"

namespace droplet {
namespace {

using apk_bytes::Fits;
using apk_bytes::U32;

// Spelled in the string is 16 bytes long, the length that the footer's size relies on.
constexpr std::string_view kMagic = "APK Sig Block 42";
constexpr std::size_t kFooterSize = 8 + 16;  // the second size field and the magic
constexpr std::size_t kMinBlockSize = 8 + kFooterSize;

// Two little-endian halves, the low one first. U32 has no bounds check, so the caller must know
// that 8 bytes lie at `at`.
std::uint64_t U64(std::string_view data, std::size_t at) {
  return static_cast<std::uint64_t>(U32(data, at)) | static_cast<std::uint64_t>(U32(data, at + 4)) << 32;
}

bool TakeU32(std::string_view& input, std::uint32_t& value) {
  if (input.size() < 4) return false;
  value = U32(input, 0);
  input.remove_prefix(4);
  return true;
}

// A uint32 length and that many bytes.
bool TakePrefixed(std::string_view& input, std::string_view& part) {
  // Works on a copy, `rest`, and commits to `input` only at the end, so a length that runs past
  // the data leaves `input` where it was. For example, the bytes 03 00 00 00 61 62 63 64 give the
  // part "abc" and leave "d" in `input`.
  std::uint32_t length = 0;
  std::string_view rest = input;
  if (!TakeU32(rest, length) || length > rest.size()) return false;
  part = rest.substr(0, length);
  input = rest.substr(length);
  return true;
}

// Each length-prefixed part of a length-prefixed sequence, handed to `read`; at most `limit` parts.
template <typename Read>
bool TakeSequence(std::string_view& input, std::size_t limit, Read read) {
  std::string_view sequence;
  if (!TakePrefixed(input, sequence)) return false;
  // The limit is tested only while bytes remain, so exactly `limit` parts pass and one more fails.
  // Each turn takes at least the 4 length bytes, so the loop ends even when parts are empty.
  for (std::size_t count = 0; !sequence.empty(); ++count) {
    std::string_view part;
    if (count == limit || !TakePrefixed(sequence, part) || !read(part)) return false;
  }
  return true;
}

// `part` is a copy of the caller's view, and bytes left in it after the prefixed value are not
// treated as an error. The same layout serves digests and signatures.
bool ReadAlgorithmBytes(std::string_view part, std::vector<AlgorithmBytes>& list) {
  AlgorithmBytes item;
  if (!TakeU32(part, item.algorithm) || !TakePrefixed(part, item.bytes)) return false;
  list.push_back(item);
  return true;
}

// The order is fixed by the format: digests, certificates, the two SDK bounds in v3 only, then
// attributes. Reading a v2 value with `v3` set would take the attributes' length as minSdk and
// shift everything after it.
bool ReadSignedData(std::string_view data, bool v3, const SigningLimits& limits, ApkSigner& signer) {
  const std::size_t limit = limits.maxItems;
  if (!TakeSequence(data, limit, [&](std::string_view part) { return ReadAlgorithmBytes(part, signer.digests); })) {
    return false;
  }
  if (!TakeSequence(data, limit, [&](std::string_view part) {
        signer.certificates.push_back(part);
        return true;
      })) {
    return false;
  }
  if (v3 && (!TakeU32(data, signer.minSdk) || !TakeU32(data, signer.maxSdk))) return false;
  // Later versions of the schemes may add fields after the attributes: they are signed all the same.
  return TakeSequence(data, limit, [&](std::string_view part) {
    // An attribute has no inner length for its value: whatever follows the ID, possibly nothing,
    // is the value.
    SignerAttribute attribute;
    if (!TakeU32(part, attribute.id)) return false;
    attribute.value = part;
    signer.attributes.push_back(attribute);
    return true;
  });
}

// `signer.signedData` is passed on by value, so parsing consumes a copy and the field still spans
// the exact bytes that the signatures cover. The outer SDK bounds are stored apart from the signed
// ones and are not compared here.
bool ReadSigner(std::string_view input, bool v3, const SigningLimits& limits, ApkSigner& signer) {
  if (!TakePrefixed(input, signer.signedData) || !ReadSignedData(signer.signedData, v3, limits, signer)) return false;
  if (v3 && (!TakeU32(input, signer.outerMinSdk) || !TakeU32(input, signer.outerMaxSdk))) return false;
  if (!TakeSequence(input, limits.maxItems,
                    [&](std::string_view part) { return ReadAlgorithmBytes(part, signer.signatures); })) {
    return false;
  }
  // Unlike the signed data, a signer may have nothing after its last field, the public key.
  return TakePrefixed(input, signer.publicKey) && input.empty();
}

}  // namespace

// Works backwards from the central directory: the footer gives the magic and the size, and the
// size gives the start. `bytes` is filled only once the size fits both the file and `maxSize`, so
// a forged size cannot cause a huge allocation. The default result, Absent, is returned when there
// is no room for a block or no magic.
SigningBlock ReadSigningBlock(ZipFile& file, std::uint64_t directoryOffset, std::uint64_t maxSize) {
  SigningBlock block;
  if (directoryOffset < kMinBlockSize) return block;
  std::string footer(kFooterSize, '\0');
  if (!file.ReadAt(directoryOffset - kFooterSize, footer.data(), footer.size())) {
    block.search = BlockSearch::CannotRead;
    return block;
  }
  if (std::string_view(footer).substr(8) != kMagic) return block;
  const std::uint64_t size = U64(footer, 0);  // all of the block but its first size field
  // The lower bound of 32 is the 24-byte footer plus at least one pair's length field. The upper
  // bound keeps the start from falling before the file's beginning and also keeps `size + 8` below
  // from overflowing.
  if (size < kFooterSize + 8 || size > directoryOffset - 8) {
    block.search = BlockSearch::Malformed;
    return block;
  }
  if (size + 8 > maxSize) {
    block.search = BlockSearch::TooLarge;
    return block;
  }
  // With the directory at 4096 and a size of 1000, the block starts at 3088 and is 1008 bytes
  // long, so it ends exactly at 4096.
  block.offset = directoryOffset - size - 8;
  block.bytes.resize(static_cast<std::size_t>(size + 8));
  if (!file.ReadAt(block.offset, block.bytes.data(), block.bytes.size())) {
    block.bytes.clear();
    block.search = BlockSearch::CannotRead;
    return block;
  }
  // On a mismatch `offset` and `bytes` stay filled, so callers must go by `search`, not by whether
  // there are bytes.
  block.search = U64(block.bytes, 0) == size ? BlockSearch::Found : BlockSearch::Malformed;
  return block;
}

// The pairs are views into `block`, whose storage must outlive them. On failure the list is empty,
// never partly filled.
bool ParseSigningBlock(std::string_view block, const SigningLimits& limits, std::vector<BlockPair>& pairs) {
  pairs.clear();
  if (block.size() < kMinBlockSize || block.substr(block.size() - kMagic.size()) != kMagic) return false;
  const std::uint64_t size = block.size() - 8;
  if (U64(block, 0) != size || U64(block, block.size() - kFooterSize) != size) return false;
  std::string_view rest = block.substr(8, block.size() - 8 - kFooterSize);
  while (!rest.empty()) {
    // A tail shorter than 8 bytes is given length 0, which the next test rejects before it can
    // compute `rest.size() - 8` and wrap around.
    const std::uint64_t length = Fits(rest, 0, 8) ? U64(rest, 0) : 0;
    if (pairs.size() == limits.maxPairs || length < 4 || length > rest.size() - 8) {
      pairs.clear();
      return false;
    }
    // The length counts the 4-byte ID but not itself. A length of 10 means a 6-byte value at
    // offset 12 and a step of 18 bytes to the next pair.
    pairs.push_back({U32(rest, 8), rest.substr(12, static_cast<std::size_t>(length - 4))});
    rest.remove_prefix(static_cast<std::size_t>(8 + length));
  }
  return true;
}

// The whole value must be one sequence with nothing after it and at least one signer. The signers
// hold views into `value`, so its bytes must stay alive as long as they are used.
bool ParseSigners(std::string_view value, bool v3, const SigningLimits& limits, std::vector<ApkSigner>& signers) {
  signers.clear();
  const bool ok = TakeSequence(value, limits.maxSigners, [&](std::string_view part) {
    ApkSigner signer;
    if (!ReadSigner(part, v3, limits, signer)) return false;
    signers.push_back(std::move(signer));
    return true;
  });
  if (ok && value.empty() && !signers.empty()) return true;
  signers.clear();
  return false;
}

}  // namespace droplet
