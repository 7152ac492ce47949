// The PKCS #7 signer's certificate is found by its issuer and serial number; its key's algorithm
// and the signer's digest algorithm say how to check. Where the signer has signed attributes, the
// signature is over them (as a DER SET) and their message digest must be the .SF file's.
#include "apk/jar_signature.h"

#include <string>
#include <string_view>

#include "apk/apk_signer.h"
#include "apk/der_reader.h"
#include "apk/entry_bytes.h"
#include "apk/pkcs7.h"
#include "apk/signature_crypto.h"

namespace droplet {
namespace {

constexpr std::string_view kFolder = "META-INF/";
// The comparison is case-sensitive: "cert.rsa" does not count as a signature block.
constexpr std::string_view kExtensions[] = {".RSA", ".DSA", ".EC"};

// Compares the OID's raw contents, without tag and length. When the algorithm is unknown, `hash`
// is left unset and must not be used.
bool HashOf(std::string_view oid, crypto::Hash& hash) {
  const std::pair<std::string_view, crypto::Hash> known[] = {{oid::kSha1, crypto::Hash::Sha1},
                                                             {oid::kSha256, crypto::Hash::Sha256},
                                                             {oid::kSha384, crypto::Hash::Sha384},
                                                             {oid::kSha512, crypto::Hash::Sha512}};
  for (const auto& [id, value] : known) {
    if (oid == id) {
      hash = value;
      return true;
    }
  }
  return false;
}

bool KeyKindOf(std::string_view oid, crypto::KeyKind& kind) {
  if (oid == oid::kRsa) kind = crypto::KeyKind::RsaPkcs1;
  else if (oid == oid::kEcPublicKey) kind = crypto::KeyKind::Ecdsa;
  else if (oid == oid::kDsa) kind = crypto::KeyKind::Dsa;
  else return false;
  return true;
}

// The base name of a signature block directly in META-INF/ ("CERT" of META-INF/CERT.RSA).
std::string_view SignatureBase(std::string_view name) {
  // A name in a deeper folder, such as META-INF/a/B.RSA, gives an empty result, as does one that
  // is only an extension, so empty always means "not a signature block".
  if (name.substr(0, kFolder.size()) != kFolder) return {};
  const std::string_view file = name.substr(kFolder.size());
  if (file.find('/') != std::string_view::npos) return {};
  for (const std::string_view extension : kExtensions) {
    if (file.size() > extension.size() && file.substr(file.size() - extension.size()) == extension) {
      return file.substr(0, file.size() - extension.size());
    }
  }
  return {};
}

// Every error but TooLarge is reported as CannotRead, including an entry with damaged data.
SignatureProblem ProblemOf(ApkError error) {
  return error == ApkError::TooLarge ? SignatureProblem::TooLarge : SignatureProblem::CannotRead;
}

}  // namespace

// The checks run from structure to cryptography: parse the block, find the signer's certificate,
// choose the algorithms, tie the signed attributes to the .SF file, then verify the signature. An
// algorithm that cannot be handled gives Unchecked, not Invalid, since Android may still accept
// it.
SignatureStatus VerifyJarSignature(std::string_view der, std::string_view signedFile, std::string_view& certificate,
                                   SignatureProblem& problem) {
  const auto end = [&](SignatureStatus status, SignatureProblem why) {
    problem = why;
    return status;
  };
  Pkcs7 pkcs7;
  if (!ReadPkcs7(der, pkcs7)) return end(SignatureStatus::Invalid, SignatureProblem::Malformed);
  // ReadPkcs7 succeeds only with at least one signer, so front() is valid. Only the first signer
  // is checked.
  const Pkcs7Signer& signer = pkcs7.signers.front();
  CertificateFields fields;
  certificate = {};
  for (const std::string_view candidate : pkcs7.certificates) {
    CertificateFields read;
    // Issuer and serial are compared byte for byte in their encoded form. A candidate that cannot
    // be parsed is passed over, so it does not spoil a block whose signer's certificate is
    // readable.
    if (ReadCertificate(candidate, read) && read.issuer == signer.issuer && read.serial == signer.serial) {
      certificate = candidate;
      fields = read;
      break;
    }
  }
  if (certificate.empty()) return end(SignatureStatus::Invalid, SignatureProblem::Malformed);
  crypto::Hash hash;
  crypto::KeyKind kind;
  // The key's kind comes from the certificate itself, and `certificate` is already set by now, so
  // an unsupported algorithm still lets the caller show its fingerprint.
  if (!HashOf(signer.digestAlgorithm, hash) || !KeyKindOf(PublicKeyAlgorithm(fields.publicKey), kind)) {
    return end(SignatureStatus::Unchecked, SignatureProblem::UnsupportedAlgorithm);
  }
  // Without signed attributes the signature is directly over the .SF file's bytes.
  std::string message(signedFile);
  if (!signer.signedAttributes.empty()) {
    std::string_view value = SignedAttribute(signer.signedAttributes, oid::kMessageDigest);
    der::Element digest;
    if (!der::Take(value, der::kOctetString, digest)) return end(SignatureStatus::Invalid, SignatureProblem::Malformed);
    // With signed attributes the signature covers only them, so this comparison is what binds it
    // to the .SF file. Without it, a signature would pass beside a different .SF.
    if (digest.contents != crypto::Digest(hash, {signedFile})) {
      return end(SignatureStatus::Invalid, SignatureProblem::DigestMismatch);
    }
    // The copy is needed because the view is read-only. Only the first byte changes, from A0 to
    // 31; the length and contents stay as stored.
    message.assign(signer.signedAttributes);
    message[0] = static_cast<char>(der::kSet);  // signed as a SET OF, stored as [0] IMPLICIT
  }
  switch (crypto::VerifySignature(kind, hash, fields.publicKey, message, signer.signature)) {
    case crypto::Verdict::Valid:
      return end(SignatureStatus::Verified, SignatureProblem::None);
    case crypto::Verdict::Unsupported:
      return end(SignatureStatus::Unchecked, SignatureProblem::UnsupportedAlgorithm);
    case crypto::Verdict::Invalid:
      break;
  }
  return end(SignatureStatus::Invalid, SignatureProblem::BadSignature);
}

// Picks the first matching block in listing order, pairs it with the .SF entry of the same base
// name, reads both and verifies them. META-INF/CERT.RSA needs META-INF/CERT.SF, matched exactly.
ApkSignature CheckJarSignature(ZipFile& file, const std::vector<ZipEntry>& entries, const SigningLimits& limits) {
  ApkSignature result;
  const ZipEntry* block = nullptr;
  std::string_view base;
  for (const ZipEntry& entry : entries) {
    // The loop stops at the first match, so `base` still belongs to `block` when the .SF name is
    // built from it.
    base = SignatureBase(entry.name);
    if (!base.empty()) {
      block = &entry;
      break;
    }
  }
  if (!block) return result;
  result.scheme = SignatureScheme::JarV1;
  // A block was found, so from here on the outcome is Invalid unless a later step says otherwise,
  // as with a missing .SF entry.
  result.status = SignatureStatus::Invalid;
  const std::string signedName = std::string(kFolder) + std::string(base) + ".SF";
  const ZipEntry* signedEntry = nullptr;
  for (const ZipEntry& entry : entries) {
    if (entry.name == signedName) {
      signedEntry = &entry;
      break;
    }
  }
  if (!signedEntry) {
    result.problem = SignatureProblem::Malformed;
    return result;
  }
  const EntryBytes pkcs7 = ReadEntryBytes(file, *block, limits.maxJarPartSize);
  // The .SF file is not read once the block has failed, and the first error is the one reported.
  const EntryBytes signedFile =
      pkcs7.error == ApkError::None ? ReadEntryBytes(file, *signedEntry, limits.maxJarPartSize) : EntryBytes{};
  // Failing to read is no proof that the signature is wrong, hence Unchecked.
  if (pkcs7.error != ApkError::None || signedFile.error != ApkError::None) {
    result.status = SignatureStatus::Unchecked;
    result.problem = ProblemOf(pkcs7.error != ApkError::None ? pkcs7.error : signedFile.error);
    return result;
  }
  std::string_view certificate;
  result.status = VerifyJarSignature(pkcs7.bytes, signedFile.bytes, certificate, result.problem);
  // `certificate` is a view into `pkcs7.bytes`, so it is hashed while that buffer is alive. The
  // digest is set for failed checks too, whenever the certificate was found.
  if (!certificate.empty()) result.certificateSha256 = HexDigest(crypto::Digest(crypto::Hash::Sha256, {certificate}));
  return result;
}

}  // namespace droplet
