#pragma once
// The APK Signing Block: the ID-value pairs that lie between an APK's entries and its central
// directory, and the signers of the APK Signature Schemes v2 and v3 in them. The parsers are pure
// functions over bytes, returning views into them; every length, count and size is checked against
// the bytes it claims and against SigningLimits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/zip/zip_file.h"

namespace droplet {

struct SigningLimits {
  std::uint64_t maxBlockSize = 16u << 20;  // the whole signing block
  std::size_t maxPairs = 64;               // ID-value pairs in the block
  std::size_t maxSigners = 16;
  std::size_t maxItems = 64;               // digests, certificates, attributes or signatures of one signer
  std::uint64_t maxJarPartSize = 64u << 20;  // a v1 signature's .SF file, or its PKCS #7 block
};

inline constexpr std::uint32_t kV2SchemeId = 0x7109871a, kV3SchemeId = 0xf05368c0;

enum class BlockSearch {
  Found,
  Absent,      // no magic before the central directory
  Malformed,   // the magic is there but its sizes do not agree or do not fit the file
  TooLarge,    // beyond SigningLimits::maxBlockSize
  CannotRead,
};

struct SigningBlock {
  BlockSearch search = BlockSearch::Absent;
  std::uint64_t offset = 0;  // where it starts in the file
  std::string bytes;         // all of it: both size fields, the pairs and the magic
};

// Reads the block that ends where the central directory at `directoryOffset` starts.
SigningBlock ReadSigningBlock(ZipFile& file, std::uint64_t directoryOffset, std::uint64_t maxSize);

struct BlockPair {
  std::uint32_t id = 0;
  std::string_view value;
};

// The pairs of a whole block (as ReadSigningBlock gives it); false when its sizes, its magic or a
// pair's length do not hold, or it has more than `limits.maxPairs` pairs.
bool ParseSigningBlock(std::string_view block, const SigningLimits& limits, std::vector<BlockPair>& pairs);

struct AlgorithmBytes {  // a digest or a signature with the algorithm it was made with
  std::uint32_t algorithm = 0;
  std::string_view bytes;
};

struct SignerAttribute {
  std::uint32_t id = 0;
  std::string_view value;
};

struct ApkSigner {
  std::string_view signedData;  // the bytes the signatures are over
  std::vector<AlgorithmBytes> digests;
  std::vector<std::string_view> certificates;  // DER, the signer's own first
  std::vector<SignerAttribute> attributes;
  std::uint32_t minSdk = 0, maxSdk = 0;            // v3: as the signed data says
  std::uint32_t outerMinSdk = 0, outerMaxSdk = 0;  // v3: as the signer says beside its signed data
  std::vector<AlgorithmBytes> signatures;
  std::string_view publicKey;  // DER SubjectPublicKeyInfo
};

// The signers of a v2 (`v3` false) or v3 pair's value; false when it does not hold together, has
// no signer, or more than the limits allow.
bool ParseSigners(std::string_view value, bool v3, const SigningLimits& limits, std::vector<ApkSigner>& signers);

}  // namespace droplet
