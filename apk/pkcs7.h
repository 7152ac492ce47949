#pragma once
// The parts of X.509 certificates and PKCS #7 signed data that checking an APK's signature needs,
// read as views into the DER bytes, which must outlive them. Counts are bounded.
#include <cstddef>
#include <string_view>
#include <vector>

namespace droplet {

struct CertificateFields {
  std::string_view serial;     // the INTEGER's contents
  std::string_view issuer;     // the Name, whole
  std::string_view publicKey;  // the SubjectPublicKeyInfo, whole
};

// False when `der` is not one certificate with nothing after it.
bool ReadCertificate(std::string_view der, CertificateFields& fields);

struct Pkcs7Signer {
  std::string_view issuer, serial;      // of the signer's certificate, as in CertificateFields
  std::string_view digestAlgorithm;     // the OID's contents
  std::string_view signedAttributes;    // the [0] element whole; empty when the content is signed itself
  std::string_view signatureAlgorithm;  // the OID's contents
  std::string_view signature;
};

struct Pkcs7 {
  std::vector<std::string_view> certificates;  // each whole
  std::vector<Pkcs7Signer> signers;
};

inline constexpr std::size_t kMaxPkcs7Certificates = 64, kMaxPkcs7Signers = 16;

// Reads a ContentInfo of type signedData whose content is detached (a JAR signature's form).
// False when it is anything else, or holds more than the bounds above.
bool ReadPkcs7(std::string_view der, Pkcs7& pkcs7);

// The value of the signed attribute of type `oid` (the element whole) when it has exactly one value,
// else empty.
std::string_view SignedAttribute(std::string_view signedAttributes, std::string_view oid);

// DER contents of the OIDs this reader compares with.
namespace oid {
inline constexpr std::string_view kSignedData("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02", 9);
inline constexpr std::string_view kData("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x01", 9);
inline constexpr std::string_view kMessageDigest("\x2a\x86\x48\x86\xf7\x0d\x01\x09\x04", 9);
inline constexpr std::string_view kRsa("\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01", 9);
inline constexpr std::string_view kEcPublicKey("\x2a\x86\x48\xce\x3d\x02\x01", 7);
inline constexpr std::string_view kDsa("\x2a\x86\x48\xce\x38\x04\x01", 7);
inline constexpr std::string_view kSha1("\x2b\x0e\x03\x02\x1a", 5);
inline constexpr std::string_view kSha256("\x60\x86\x48\x01\x65\x03\x04\x02\x01", 9);
inline constexpr std::string_view kSha384("\x60\x86\x48\x01\x65\x03\x04\x02\x02", 9);
inline constexpr std::string_view kSha512("\x60\x86\x48\x01\x65\x03\x04\x02\x03", 9);
}  // namespace oid

// The algorithm OID of a SubjectPublicKeyInfo (its contents), empty when it is malformed.
std::string_view PublicKeyAlgorithm(std::string_view publicKey);

}  // namespace droplet
