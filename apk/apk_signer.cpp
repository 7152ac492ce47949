// Checks each v2/v3 signer as Android does: its strongest signature that Droplet knows verifies over
// the signed data with the signer's key, the signed digests name the same algorithms as the
// signatures, the first certificate carries that key, v3's SDK range is the same inside and out,
// and the content digest of the file is the signed one. Every signer must pass.
#include "apk/apk_signer.h"

#include <map>

#include "apk/apk_content_digest.h"
#include "apk/jar_signature.h"
#include "apk/pkcs7.h"
#include "apk/signature_crypto.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_file.h"

namespace droplet {
namespace {

struct Algorithm {
  std::uint32_t id;
  crypto::KeyKind kind;
  crypto::Hash hash;  // of the signature and of the content's chunks
};

constexpr Algorithm kAlgorithms[] = {
    {0x0101, crypto::KeyKind::RsaPss, crypto::Hash::Sha256},   {0x0102, crypto::KeyKind::RsaPss, crypto::Hash::Sha512},
    {0x0103, crypto::KeyKind::RsaPkcs1, crypto::Hash::Sha256}, {0x0104, crypto::KeyKind::RsaPkcs1, crypto::Hash::Sha512},
    {0x0201, crypto::KeyKind::Ecdsa, crypto::Hash::Sha256},    {0x0202, crypto::KeyKind::Ecdsa, crypto::Hash::Sha512},
    {0x0301, crypto::KeyKind::Dsa, crypto::Hash::Sha256},
};

const Algorithm* FindAlgorithm(std::uint32_t id) {
  for (const Algorithm& algorithm : kAlgorithms) {
    if (algorithm.id == id) return &algorithm;
  }
  return nullptr;  // among them the verity ones (0x0421...), whose digest is a Merkle tree
}

struct Check {
  SignatureStatus status = SignatureStatus::Verified;
  SignatureProblem problem = SignatureProblem::None;
};

// The content digest of each hash once, however many signers need it.
class ContentDigests {
 public:
  ContentDigests(ZipFile& file, const ContentSections& sections) : file_(file), sections_(sections) {}
  const std::string& Get(crypto::Hash hash) {
    auto found = digests_.find(hash);
    if (found == digests_.end()) found = digests_.emplace(hash, ContentDigest(file_, sections_, hash)).first;
    return found->second;
  }

 private:
  ZipFile& file_;
  ContentSections sections_;
  std::map<crypto::Hash, std::string> digests_;
};

Check VerifySigner(const ApkSigner& signer, bool v3, ContentDigests& content) {
  const AlgorithmBytes* signature = nullptr;
  const Algorithm* algorithm = nullptr;
  for (const AlgorithmBytes& candidate : signer.signatures) {
    const Algorithm* known = FindAlgorithm(candidate.algorithm);
    if (known && (!algorithm || (known->hash == crypto::Hash::Sha512 && algorithm->hash != crypto::Hash::Sha512))) {
      signature = &candidate;
      algorithm = known;
    }
  }
  if (!algorithm) return {SignatureStatus::Unchecked, SignatureProblem::UnsupportedAlgorithm};
  switch (crypto::VerifySignature(algorithm->kind, algorithm->hash, signer.publicKey, signer.signedData,
                                  signature->bytes)) {
    case crypto::Verdict::Valid:
      break;
    case crypto::Verdict::Unsupported:
      return {SignatureStatus::Unchecked, SignatureProblem::UnsupportedAlgorithm};
    case crypto::Verdict::Invalid:
      return {SignatureStatus::Invalid, SignatureProblem::BadSignature};
  }
  bool sameAlgorithms = signer.digests.size() == signer.signatures.size();
  for (std::size_t i = 0; sameAlgorithms && i < signer.digests.size(); ++i) {
    sameAlgorithms = signer.digests[i].algorithm == signer.signatures[i].algorithm;
  }
  CertificateFields certificate;
  if (!sameAlgorithms || signer.certificates.empty() || !ReadCertificate(signer.certificates.front(), certificate) ||
      (v3 && (signer.minSdk != signer.outerMinSdk || signer.maxSdk != signer.outerMaxSdk))) {
    return {SignatureStatus::Invalid, SignatureProblem::Malformed};
  }
  if (certificate.publicKey != signer.publicKey) return {SignatureStatus::Invalid, SignatureProblem::KeyMismatch};
  std::string_view signedDigest;
  for (const AlgorithmBytes& digest : signer.digests) {
    if (digest.algorithm == algorithm->id) signedDigest = digest.bytes;
  }
  const std::string& actual = content.Get(algorithm->hash);
  if (actual.empty()) return {SignatureStatus::Invalid, SignatureProblem::CannotRead};
  if (actual != signedDigest) return {SignatureStatus::Invalid, SignatureProblem::DigestMismatch};
  return {};
}

ApkSignature Unchecked(SignatureProblem problem) {
  ApkSignature result;
  result.status = SignatureStatus::Unchecked;
  result.problem = problem;
  return result;
}

// The v3 signers where the block has them, else the v2 ones.
ApkSignature CheckScheme(ZipFile& file, const ZipListing& listing, const SigningBlock& block,
                         const std::vector<BlockPair>& pairs, const SigningLimits& limits) {
  const BlockPair* pair = nullptr;
  for (const std::uint32_t id : {kV3SchemeId, kV2SchemeId}) {
    for (const BlockPair& candidate : pairs) {
      if (!pair && candidate.id == id) pair = &candidate;
    }
  }
  if (!pair) return CheckJarSignature(file, listing.entries, limits);
  const bool v3 = pair->id == kV3SchemeId;
  ApkSignature result;
  result.scheme = v3 ? SignatureScheme::V3 : SignatureScheme::V2;
  result.status = SignatureStatus::Invalid;
  result.problem = SignatureProblem::Malformed;
  std::vector<ApkSigner> signers;
  if (!ParseSigners(pair->value, v3, limits, signers)) return result;
  if (!signers.front().certificates.empty()) {
    result.certificateSha256 = HexDigest(crypto::Digest(crypto::Hash::Sha256, {signers.front().certificates.front()}));
  }
  // Every byte after the block must be covered: the directory runs up to the end record.
  if (listing.directoryOffset + listing.directorySize != listing.endOffset) return result;
  ContentDigests content(file, {block.offset, listing.directoryOffset, listing.endOffset});
  Check outcome;
  for (const ApkSigner& signer : signers) {
    const Check check = VerifySigner(signer, v3, content);
    if (check.status == SignatureStatus::Invalid) {
      outcome = check;
      break;
    }
    if (check.status == SignatureStatus::Unchecked) outcome = check;
  }
  result.status = outcome.status;
  result.problem = outcome.problem;
  return result;
}

}  // namespace

std::string HexDigest(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    hex += kDigits[static_cast<unsigned char>(byte) >> 4];
    hex += kDigits[static_cast<unsigned char>(byte) & 0x0F];
  }
  return hex;
}

ApkSignature ReadApkSignature(const std::string& path, const SigningLimits& limits) {
  ZipFile file(path);
  if (!file.IsOpen()) return Unchecked(SignatureProblem::CannotRead);
  const ZipListing listing = ListZip(path);
  if (!listing.ok) return Unchecked(SignatureProblem::CannotRead);
  const SigningBlock block = ReadSigningBlock(file, listing.directoryOffset, limits.maxBlockSize);
  ApkSignature result;
  std::vector<BlockPair> pairs;
  switch (block.search) {
    case BlockSearch::Absent:
      result = CheckJarSignature(file, listing.entries, limits);
      break;
    case BlockSearch::Found:
      if (ParseSigningBlock(block.bytes, limits, pairs)) {
        result = CheckScheme(file, listing, block, pairs, limits);
        break;
      }
      [[fallthrough]];
    case BlockSearch::Malformed:
      // Android takes a block that does not hold together for none and looks for a v1 signature.
      result = CheckJarSignature(file, listing.entries, limits);
      if (result.scheme == SignatureScheme::None) {
        result.status = SignatureStatus::Invalid;
        result.problem = SignatureProblem::Malformed;
      }
      break;
    case BlockSearch::TooLarge:
      result = Unchecked(SignatureProblem::TooLarge);
      break;
    case BlockSearch::CannotRead:
      result = Unchecked(SignatureProblem::CannotRead);
      break;
  }
  result.bytesRead = file.BytesRead();
  return result;
}

}  // namespace droplet
