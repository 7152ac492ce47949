#pragma once
// What Droplet found of an APK's signature, and how far it checked it.
#include <cstdint>
#include <string>

namespace droplet {

enum class SignatureScheme {
  None,
  JarV1,  // META-INF/*.RSA|DSA|EC: the PKCS #7 signature over the .SF file beside it is checked; the
          // digests that the .SF file and MANIFEST.MF list of the entries are not
  V2,     // APK Signature Scheme v2: the signed data, the certificate's key and the content digest
  V3,     // APK Signature Scheme v3: the same (preferred where the APK has both)
};

enum class SignatureStatus {
  Verified,   // every check of the scheme passed
  Invalid,    // a check failed, or the signature does not hold together: Android refuses the APK
  Unchecked,  // there is a signature, but Droplet cannot check it (an algorithm it lacks)
  Missing,    // no signature at all: Android refuses the APK
};

enum class SignatureProblem {
  None,
  NoSignature,           // neither a signing block with v2/v3 nor a v1 signature
  Malformed,             // the signing block, a signer, a certificate or the PKCS #7 block does not hold together
  TooLarge,              // the signing block or a v1 signature's part beyond the reader's limits
  UnsupportedAlgorithm,  // only algorithms Droplet (or this system's crypto) cannot check
  BadSignature,          // the signature does not verify with the signer's key
  KeyMismatch,           // the certificate's public key is not the key that signed
  DigestMismatch,        // the APK's content is not what was signed (changed after signing)
  CannotRead,            // the file, or a part the signature needs, cannot be read
};

struct ApkSignature {
  SignatureScheme scheme = SignatureScheme::None;
  SignatureStatus status = SignatureStatus::Missing;
  SignatureProblem problem = SignatureProblem::NoSignature;
  std::string certificateSha256;  // the first signer's certificate, lowercase hex as apksigner prints it; empty when none was read
  std::uint64_t bytesRead = 0;    // of the file: with a v2/v3 signature all of it (the content digest and the block)
};

// Whether Android refuses to install the APK for its signature (none, or one that fails a check).
inline bool AndroidRefuses(const ApkSignature& signature) {
  return signature.status == SignatureStatus::Invalid || signature.status == SignatureStatus::Missing;
}

}  // namespace droplet
