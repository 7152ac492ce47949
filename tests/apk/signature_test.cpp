// The APK signature's parts on both builds: the platform's crypto against known signatures, the
// certificate reader, hostile signing blocks and v1 signatures in archives built in memory, and the
// summary's sentences.
#include <gtest/gtest.h>

#include "apk/apk_signer.h"
#include "apk/apk_signing_block.h"
#include "apk/apk_texts.h"
#include "apk/pkcs7.h"
#include "apk/signature_crypto.h"
#include "tests/apk/platform_crypto.h"
#include "tests/apk/signature_vectors.h"
#include "tests/support/fake_tools.h"
#include "tests/tools/zip/zip_builder.h"

namespace droplet {
namespace {

using crypto::Hash;
using crypto::KeyKind;
using crypto::Verdict;

// Two hex digits make one byte: "0aff" gives 0A FF. An odd last digit is dropped, and std::stoi
// throws on a pair that does not start as a number. Writing the bound as i + 1 keeps empty input
// from wrapping an unsigned size() - 1.
std::string Unhex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

TEST(SignatureCryptoTest, DigestsAreTheStandardOnes) {
  // The parts are hashed as one run of bytes, so "a" and "bc" must give the digest of "abc".
  EXPECT_EQ(HexDigest(crypto::Digest(Hash::Sha256, {"a", "bc"})),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HexDigest(crypto::Digest(Hash::Sha1, {"abc"})), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A list of no parts is still hashed, and its digest has the full length for the algorithm.
  for (const Hash hash : {Hash::Sha1, Hash::Sha256, Hash::Sha384, Hash::Sha512}) {
    EXPECT_EQ(crypto::Digest(hash, {}).size(), crypto::DigestSize(hash));
  }
}

// Every algorithm the schemes name, with the key that made it: valid as made, invalid once the
// message or the signature changes by one byte, and never valid with a key of another kind.
TEST(SignatureCryptoTest, VerifiesEachAlgorithmAndRefusesChanges) {
  struct Case {
    const char* label;
    KeyKind kind;
    Hash hash;
    const char* key;
    const char* signature;
  };
  const Case cases[] = {
      {"RSA PKCS#1 SHA-256", KeyKind::RsaPkcs1, Hash::Sha256, test::kRsaPublicKey, test::kRsaPkcs1Sha256},
      {"RSA PKCS#1 SHA-512", KeyKind::RsaPkcs1, Hash::Sha512, test::kRsaPublicKey, test::kRsaPkcs1Sha512},
      {"RSA-PSS SHA-256", KeyKind::RsaPss, Hash::Sha256, test::kRsaPublicKey, test::kRsaPssSha256},
      {"RSA-PSS SHA-512", KeyKind::RsaPss, Hash::Sha512, test::kRsaPublicKey, test::kRsaPssSha512},
      {"ECDSA P-256 SHA-256", KeyKind::Ecdsa, Hash::Sha256, test::kEcPublicKey, test::kEcdsaSha256},
      {"ECDSA P-256 SHA-512", KeyKind::Ecdsa, Hash::Sha512, test::kEcPublicKey, test::kEcdsaSha512},
      {"DSA 2048 SHA-256", KeyKind::Dsa, Hash::Sha256, test::kDsaPublicKey, test::kDsaSha256},
  };
  const std::string message = test::kVectorMessage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string key = Unhex(c.key), signature = Unhex(c.signature);
    const Verdict verdict = crypto::VerifySignature(c.kind, c.hash, key, message, signature);
    // Only an Unsupported DSA verdict is passed over, and only where the platform may lack it. The
    // checks below expect Invalid, which such a platform would not answer. Where DSA does work,
    // the verdict is Valid and the case runs in full.
    if (verdict == Verdict::Unsupported && c.kind == KeyKind::Dsa && test::PlatformMayLackDsa()) continue;
    EXPECT_EQ(verdict, Verdict::Valid);
    std::string changed = signature;
    // Flips one bit in the middle and keeps the length, so the refusal can't come from a size
    // check alone.
    changed[changed.size() / 2] ^= 0x01;
    EXPECT_EQ(crypto::VerifySignature(c.kind, c.hash, key, message, changed), Verdict::Invalid);
    EXPECT_EQ(crypto::VerifySignature(c.kind, c.hash, key, message + ".", signature), Verdict::Invalid);
    EXPECT_EQ(crypto::VerifySignature(c.kind, c.hash, key, message, signature.substr(1)), Verdict::Invalid);
    // ECDSA keys are tried as RSA, the RSA and DSA keys as ECDSA. An RSA key is not tried with the
    // other RSA padding, since both paddings take the same key.
    const KeyKind other = c.kind == KeyKind::Ecdsa ? KeyKind::RsaPkcs1 : KeyKind::Ecdsa;
    EXPECT_EQ(crypto::VerifySignature(other, c.hash, key, message, signature), Verdict::Invalid);
  }
  // Bytes that don't parse as a key must give Invalid, not Unsupported, which callers could take
  // for a gap in the platform.
  EXPECT_EQ(crypto::VerifySignature(KeyKind::RsaPkcs1, Hash::Sha256, "not a key", message, "x"), Verdict::Invalid);
}

TEST(CertificateTest, ReadsTheKeyOfACertificateAndRefusesTrailingBytes) {
  const std::string certificate = Unhex(test::kRsaCertificate);
  CertificateFields fields;
  ASSERT_TRUE(ReadCertificate(certificate, fields));
  // Compared inside EXPECT_TRUE so that a failure does not print the raw bytes; the same is done
  // for the binary parts of the v3 signer below.
  EXPECT_TRUE(fields.publicKey == Unhex(test::kRsaPublicKey));
  EXPECT_EQ(PublicKeyAlgorithm(fields.publicKey), oid::kRsa);
  // The certificate's outer length must match the input exactly: one byte more is refused here,
  // one byte less on the next line.
  EXPECT_FALSE(ReadCertificate(certificate + "x", fields));
  EXPECT_FALSE(ReadCertificate(certificate.substr(0, certificate.size() - 1), fields));
  std::string longLength = certificate;
  // In DER, byte 0 is the tag and byte 1 starts the length. With its high bit set, the low seven
  // bits count the length bytes that follow: 0x84 & 0x7F = 4.
  longLength[1] = static_cast<char>(0x84);  // a length in four bytes, far past the end
  EXPECT_FALSE(ReadCertificate(longLength, fields));
}

// ---- Signing blocks built by hand ----

void Put(std::string& out, std::uint64_t value, int bytes) {
  // Little-endian, lowest byte first: 0x0103 in four bytes is 03 01 00 00. `bytes` may be 8 at
  // most, because a shift by 64 is undefined.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}
// Takes 64 bits so that sizes can be passed as they are, but keeps only the low 32.
std::string U32(std::uint64_t value) {
  std::string out;
  Put(out, value, 4);
  return out;
}
// The length does not count its own four bytes: "d" becomes 01 00 00 00 64.
std::string Prefixed(const std::string& bytes) { return U32(bytes.size()) + bytes; }
// Each part gets its own length, then the whole gets one. {"ab"} gives 06 00 00 00 02 00 00 00 61
// 62, and an empty list gives four zero bytes.
std::string Sequence(const std::vector<std::string>& parts) {
  std::string all;
  for (const std::string& part : parts) all += Prefixed(part);
  return Prefixed(all);
}

// A signing block of these pairs; `footerSize` lies in the second size field where set.
std::string Block(const std::vector<std::pair<std::uint32_t, std::string>>& pairs,
                  std::optional<std::uint64_t> headerSize = {}, std::optional<std::uint64_t> footerSize = {}) {
  std::string body;
  for (const auto& [id, value] : pairs) {
    // A pair's length covers its four-byte id and its value, but not the eight length bytes. A
    // pair with an empty value therefore says 4 and takes 12 bytes.
    Put(body, value.size() + 4, 8);
    Put(body, id, 4);
    body += value;
  }
  // The size counts the pairs, the second size field (8) and the magic (16), but not the first
  // size field. A block without pairs says 24 and is 32 bytes long.
  const std::uint64_t size = body.size() + 24;
  std::string block;
  Put(block, headerSize.value_or(size), 8);
  block += body;
  Put(block, footerSize.value_or(size), 8);
  return block + "APK Sig Block 42";
}

// The defaults make a signer that parses in full but can't verify: the certificate and public key
// belong together, while the digest and the signature are filler. A test changes just the part it
// wants to break.
struct SignerParts {
  std::vector<std::string> digests = {U32(0x0103) + Prefixed(std::string(32, 'd'))};
  std::vector<std::string> certificates = {Unhex(test::kRsaCertificate)};
  std::vector<std::string> signatures = {U32(0x0103) + Prefixed(std::string(256, 's'))};
  std::string publicKey = Unhex(test::kRsaPublicKey);
};

// The signed data holds digests, certificates and an empty list of attributes. The signatures and
// the public key follow outside it, in this order.
std::string V2Signer(const SignerParts& parts) {
  const std::string signedData = Sequence(parts.digests) + Sequence(parts.certificates) + Sequence({});
  return Prefixed(signedData) + Sequence(parts.signatures) + Prefixed(parts.publicKey);
}

// An archive with one entry, `block` between it and the central directory.
std::string WithBlock(const std::string& block, std::vector<test::ZipBuildEntry> entries = {{"AndroidManifest.xml", "m"}}) {
  std::string zip = test::BuildZip(entries);
  // The zip's end record is 22 bytes when it has no comment, so this holds only while BuildZip
  // writes none. The directory's offset lies 16 bytes into that record.
  const std::size_t end = zip.size() - 22;
  // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended over the
  // higher bits. The top byte is widened to 32 unsigned bits before its shift, which could
  // overflow an int.
  const std::uint32_t directory = static_cast<unsigned char>(zip[end + 16]) | static_cast<unsigned char>(zip[end + 17]) << 8 |
                                  static_cast<unsigned char>(zip[end + 18]) << 16 |
                                  static_cast<std::uint32_t>(static_cast<unsigned char>(zip[end + 19])) << 24;
  zip.insert(directory, block);
  // The insertion has moved the end record by the block's size, and the directory too, so its
  // offset is rewritten: a directory at 100 behind a 32-byte block is now at 132. The entries lie
  // before the block and keep their offsets.
  zip.replace(end + block.size() + 16, 4, U32(directory + block.size()));
  return zip;
}

struct Expected {
  SignatureScheme scheme;
  SignatureStatus status;
  SignatureProblem problem;
};

TEST(SigningBlockTest, HostileBlocksAreRefusedWithinTheirBytes) {
  const std::string signer = V2Signer({});
  SignerParts unknownAlgorithm;
  // Digest and signature name the same algorithm, so the signer is consistent and fails only
  // because that algorithm is not supported.
  unknownAlgorithm.digests = {U32(0x0421) + Prefixed(std::string(32, 'd'))};
  unknownAlgorithm.signatures = {U32(0x0421) + Prefixed(std::string(256, 's'))};
  SignerParts tooManyDigests;
  // One-byte digests keep the signer small, so that their number is what gets it refused.
  tooManyDigests.digests.assign(65, U32(0x0103) + Prefixed("d"));
  std::string lyingSigner = signer;
  lyingSigner.replace(0, 4, U32(0xFFFFFF00));  // the signed data's length, far past the signer
  std::string pairPastEnd = Block({{kV2SchemeId, Sequence({signer})}});
  // Offset 8 is the first pair's length, just after the block's first size field. Both size fields
  // stay true, so only the pair itself reaches past the end.
  pairPastEnd.replace(8, 8, std::string("\xff\xff\xff\xff\xff\xff\xff\x0f", 8));
  std::vector<std::pair<std::uint32_t, std::string>> manyPairs(65, {0x42726577, ""});
  struct Case {
    const char* label;
    std::string block;
    Expected expected;
    SigningLimits limits = {};
  };
  // A broken container names no scheme, since no pair could be relied on; a broken signer inside a
  // v2 pair is still reported as V2.
  const Expected malformedBlock{SignatureScheme::None, SignatureStatus::Invalid, SignatureProblem::Malformed};
  const Expected malformedV2{SignatureScheme::V2, SignatureStatus::Invalid, SignatureProblem::Malformed};
  // Most cases break one thing in an otherwise well-formed block. The huge one is sound but
  // exceeds its limit of 4096: its size field says 5000 + 12 + 24 = 5036. It must come out as
  // Unchecked, not Invalid, because nothing in it was shown to be wrong.
  const Case cases[] = {
      {"sizes that disagree", Block({{kV2SchemeId, Sequence({signer})}}, {}, 40), malformedBlock},
      {"first size lies", Block({{kV2SchemeId, Sequence({signer})}}, 1000), malformedBlock},
      {"size past the file's start", Block({}, {}, 0x7FFFFFFFFFFFFFFF), malformedBlock},
      {"size below the footer", Block({}, {}, 8), malformedBlock},
      {"a pair past the end", pairPastEnd, malformedBlock},
      {"a pair shorter than its id", Block({{0, ""}}).replace(8, 8, std::string(8, '\0')), malformedBlock},
      {"more pairs than allowed", Block(manyPairs), malformedBlock},
      {"a huge block", Block({{0x42726577, std::string(5000, '\0')}}),
       {SignatureScheme::None, SignatureStatus::Unchecked, SignatureProblem::TooLarge}, {.maxBlockSize = 4096}},
      {"no signers", Block({{kV2SchemeId, Sequence({})}}), malformedV2},
      {"a signer's lying length", Block({{kV2SchemeId, Sequence({lyingSigner})}}), malformedV2},
      {"bytes after the signers", Block({{kV2SchemeId, Sequence({signer}) + "x"}}), malformedV2},
      {"more signers than allowed", Block({{kV2SchemeId, Sequence(std::vector<std::string>(17, signer))}}), malformedV2},
      {"more digests than allowed", Block({{kV2SchemeId, Sequence({V2Signer(tooManyDigests)})}}), malformedV2},
      {"a v3 signer read without its SDK range", Block({{kV3SchemeId, Sequence({signer})}}),
       {SignatureScheme::V3, SignatureStatus::Invalid, SignatureProblem::Malformed}},
      {"only verity algorithms", Block({{kV2SchemeId, Sequence({V2Signer(unknownAlgorithm)})}}),
       {SignatureScheme::V2, SignatureStatus::Unchecked, SignatureProblem::UnsupportedAlgorithm}},
      {"a signature that is not the key's", Block({{kV2SchemeId, Sequence({signer})}}),
       {SignatureScheme::V2, SignatureStatus::Invalid, SignatureProblem::BadSignature}},
      {"only padding", Block({{0x42726577, std::string(100, '\0')}}),
       {SignatureScheme::None, SignatureStatus::Missing, SignatureProblem::NoSignature}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The archive has no v1 signature files, so the result tells of the block alone.
    const ApkSignature read = ReadApkSignature(dir.WriteFile("block.apk", WithBlock(c.block)), c.limits);
    EXPECT_EQ(read.scheme, c.expected.scheme);
    EXPECT_EQ(read.status, c.expected.status);
    EXPECT_EQ(read.problem, c.expected.problem);
    std::vector<BlockPair> pairs;
    // Parsed values are views into the block, not copies, so their pointers can be compared with
    // its bounds. Blocks that are refused give nothing to check.
    if (ParseSigningBlock(c.block, c.limits, pairs)) {
      for (const BlockPair& pair : pairs) {
        EXPECT_GE(pair.value.data(), c.block.data());
        EXPECT_LE(pair.value.data() + pair.value.size(), c.block.data() + c.block.size());
      }
    }
  }
}

TEST(SigningBlockTest, ABlockThatDoesNotHoldTogetherLeavesTheV1SignatureToSpeak) {
  test::TempDir dir;
  // The empty block's true size is 24, so a footer saying 40 disagrees with the first field. The
  // v1 files are broken as well, so Invalid with scheme JarV1 shows that the reader went on to
  // them.
  const std::string apk = WithBlock(Block({}, {}, 40), {{"META-INF/CERT.SF", "sf"}, {"META-INF/CERT.RSA", "not der"}});
  const ApkSignature read = ReadApkSignature(dir.WriteFile("both.apk", apk));
  EXPECT_EQ(read.scheme, SignatureScheme::JarV1);
  EXPECT_EQ(read.status, SignatureStatus::Invalid);
}

TEST(SigningBlockTest, AWellFormedSignerGivesItsCertificateEvenWhenItsSignatureFails) {
  test::TempDir dir;
  // BadSignature rather than Malformed shows that the signer was parsed to its end, and the
  // certificate's hash must be reported even so.
  const ApkSignature read =
      ReadApkSignature(dir.WriteFile("signed.apk", WithBlock(Block({{kV2SchemeId, Sequence({V2Signer({})})}}))));
  EXPECT_EQ(read.certificateSha256, test::kRsaCertificateSha256);
  EXPECT_EQ(read.problem, SignatureProblem::BadSignature);
}

TEST(SigningBlockTest, ParsesTheSignerPartsOfV3) {
  const SignerParts parts;
  // A v3 signer has the SDK range twice: here inside the signed data, before the attributes, and
  // again outside it, before the signatures. An attribute is a four-byte id followed by its value.
  const std::string signedData =
      Sequence(parts.digests) + Sequence(parts.certificates) + U32(24) + U32(0x7FFFFFFF) + Sequence({U32(7) + "attr"});
  const std::string v3Signer =
      Prefixed(signedData) + U32(24) + U32(0x7FFFFFFF) + Sequence(parts.signatures) + Prefixed(parts.publicKey);
  // Must outlive `signers`, whose parts point into these bytes.
  const std::string value = Sequence({v3Signer});
  std::vector<ApkSigner> signers;
  ASSERT_TRUE(ParseSigners(value, true, {}, signers));
  ASSERT_EQ(signers.size(), 1u);
  const ApkSigner& signer = signers.front();
  EXPECT_TRUE(signer.signedData == signedData);
  EXPECT_EQ(signer.minSdk, 24u);
  EXPECT_EQ(signer.outerMaxSdk, 0x7FFFFFFFu);
  ASSERT_EQ(signer.attributes.size(), 1u);
  EXPECT_EQ(signer.attributes[0].id, 7u);
  EXPECT_EQ(signer.attributes[0].value, "attr");
  ASSERT_EQ(signer.certificates.size(), 1u);
  EXPECT_TRUE(signer.certificates[0] == parts.certificates[0]);
  EXPECT_TRUE(signer.publicKey == parts.publicKey);
  // In the v2 layout the outer 24 stands where the signatures' length belongs, and 0x7FFFFFFF
  // where the first signature's does, far past the end. This call comes last because it is given
  // the vector that `signer` refers to.
  EXPECT_FALSE(ParseSigners(value, false, {}, signers));
}

TEST(JarSignatureTest, BrokenV1SignaturesAreInvalidAndAnUnsignedApkHasNone) {
  struct Case {
    const char* label;
    std::vector<test::ZipBuildEntry> entries;
    Expected expected;
  };
  const Expected malformed{SignatureScheme::JarV1, SignatureStatus::Invalid, SignatureProblem::Malformed};
  // A manifest alone is no signature, and neither is a block file in a subfolder of META-INF: both
  // count as Missing. A block file directly in META-INF claims a signature, so whatever is wrong
  // with it makes the APK Invalid.
  const Case cases[] = {
      {"no signature", {{"AndroidManifest.xml", "m"}, {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"}},
       {SignatureScheme::None, SignatureStatus::Missing, SignatureProblem::NoSignature}},
      {"a block that is no PKCS #7", {{"META-INF/CERT.SF", "sf"}, {"META-INF/CERT.RSA", "not der"}}, malformed},
      {"a certificate alone", {{"META-INF/CERT.SF", "sf"}, {"META-INF/CERT.RSA", Unhex(test::kRsaCertificate)}},
       malformed},
      {"no .SF file beside it", {{"META-INF/CERT.EC", Unhex(test::kRsaCertificate)}}, malformed},
      {"a block in a subfolder is none", {{"META-INF/a/CERT.RSA", "x"}, {"META-INF/a/CERT.SF", "x"}},
       {SignatureScheme::None, SignatureStatus::Missing, SignatureProblem::NoSignature}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ApkSignature read = ReadApkSignature(dir.WriteFile("v1.apk", test::BuildZip(c.entries)));
    EXPECT_EQ(read.scheme, c.expected.scheme);
    EXPECT_EQ(read.status, c.expected.status);
    EXPECT_EQ(read.problem, c.expected.problem);
  }
}

TEST(SignatureTextTest, SaysTheSchemeTheCertificateAndWhatWasVerified) {
  ApkSignature signature;
  signature.scheme = SignatureScheme::V2;
  signature.status = SignatureStatus::Verified;
  signature.problem = SignatureProblem::None;
  // 64 hex digits for 32 bytes. The text shows them in upper case with colons between the bytes:
  // AB, then ":00" 31 times.
  signature.certificateSha256 = std::string("ab") + std::string(62, '0');
  EXPECT_EQ(ApkSignatureText(signature), "签名：v2，证书 SHA-256：AB" + [] {
    std::string rest;
    for (int i = 0; i < 31; ++i) rest += ":00";
    return rest;
  }() + "（已验证）");
  // The same object is changed step by step, so the status is still Verified here. For v1 the text
  // must add that the files were not checked one by one.
  signature.scheme = SignatureScheme::JarV1;
  EXPECT_NE(ApkSignatureText(signature).find("未逐一校验"), std::string::npos);

  signature.scheme = SignatureScheme::V3;
  signature.status = SignatureStatus::Invalid;
  signature.problem = SignatureProblem::DigestMismatch;
  const std::string invalid = ApkSignatureText(signature);
  // rfind with position 0 can match only at the start, so it tests a prefix without searching the
  // rest.
  EXPECT_EQ(invalid.rfind("签名：v3，证书 SHA-256：AB:00", 0), 0u) << invalid;
  EXPECT_NE(invalid.find("（验证失败：安装包的内容在签名后被改动过）。此 APK 没有有效签名，安卓会拒绝安装它。"),
            std::string::npos)
      << invalid;

  // A signature that could not be checked may still be good, so the text must not say that Android
  // will refuse the APK.
  signature.status = SignatureStatus::Unchecked;
  signature.problem = SignatureProblem::UnsupportedAlgorithm;
  EXPECT_EQ(ApkSignatureText(signature).find("安卓会拒绝"), std::string::npos);

  // A default signature has no scheme or certificate to name, so the text opens with the verdict
  // itself.
  EXPECT_EQ(ApkSignatureText({}).rfind("此 APK 没有有效签名，安卓会拒绝安装它。", 0), 0u);
}

}  // namespace
}  // namespace droplet
