// Each structure is walked field by field with the bounded DER reader; nothing here recurses.
#include "apk/pkcs7.h"

#include "apk/der_reader.h"

namespace droplet {
namespace {

using der::Element;

// AlgorithmIdentifier ::= SEQUENCE { algorithm OID, parameters ANY OPTIONAL }: the OID's contents.
bool TakeAlgorithm(std::string_view& input, std::string_view& oid) {
  // `oid` becomes the OID's contents without tag and length, the form that the oid constants are
  // compared in. Parameters after it are left unread.
  Element sequence, id;
  if (!der::Take(input, der::kSequence, sequence)) return false;
  std::string_view inside = sequence.contents;
  if (!der::Take(inside, der::kOid, id)) return false;
  oid = id.contents;
  return true;
}

// Walks a SignerInfo in its fixed order: version, issuer and serial, digest algorithm, optional
// signed attributes, signature algorithm, signature. Anything after the signature, such as
// unsigned attributes, is not looked at.
bool ReadSigner(std::string_view der, Pkcs7Signer& signer) {
  Element version, id, issuer, serial, attributes, signature;
  std::string_view input = der;
  if (!der::Take(input, der::kInteger, version) || !der::Take(input, der::kSequence, id)) return false;
  std::string_view issuerAndSerial = id.contents;
  if (!der::Take(issuerAndSerial, der::kSequence, issuer) || !der::Take(issuerAndSerial, der::kInteger, serial) ||
      !issuerAndSerial.empty()) {
    return false;
  }
  if (!TakeAlgorithm(input, signer.digestAlgorithm) || !der::TakeOptional(input, der::Context(0), attributes) ||
      !TakeAlgorithm(input, signer.signatureAlgorithm) || !der::Take(input, der::kOctetString, signature)) {
    return false;
  }
  // The issuer is kept whole and the serial as contents, just as ReadCertificate keeps them,
  // because the two are compared directly; change both together. The attributes keep their tag and
  // length since the signature covers those too, and are empty when absent.
  signer.issuer = issuer.whole;
  signer.serial = serial.contents;
  signer.signedAttributes = attributes.whole;
  signer.signature = signature.contents;
  return true;
}

}  // namespace

// The fields before the key are taken only to step over them in order; what follows the key, such
// as extensions, is not read. The version is optional because v1 certificates leave it out.
// `fields` is written only on success.
bool ReadCertificate(std::string_view der, CertificateFields& fields) {
  Element certificate, tbs, version, serial, algorithm, issuer, validity, subject, key;
  if (!der::Take(der, der::kSequence, certificate) || !der.empty()) return false;
  std::string_view input = certificate.contents;
  if (!der::Take(input, der::kSequence, tbs)) return false;
  input = tbs.contents;
  if (!der::TakeOptional(input, der::Context(0), version) || !der::Take(input, der::kInteger, serial) ||
      !der::Take(input, der::kSequence, algorithm) || !der::Take(input, der::kSequence, issuer) ||
      !der::Take(input, der::kSequence, validity) || !der::Take(input, der::kSequence, subject) ||
      !der::Take(input, der::kSequence, key)) {
    return false;
  }
  fields.serial = serial.contents;
  fields.issuer = issuer.whole;
  fields.publicKey = key.whole;
  return true;
}

// Unwraps ContentInfo, then SignedData, and collects views into `der`, which must outlive `pkcs7`.
// After a false return `pkcs7` may hold some of the entries, so it must not be used.
bool ReadPkcs7(std::string_view der, Pkcs7& pkcs7) {
  pkcs7 = {};
  Element info, type, explicitContent, signedData, version, digests, content, contentType, certificates, crls, signers;
  if (!der::Take(der, der::kSequence, info) || !der.empty()) return false;
  std::string_view input = info.contents;
  if (!der::Take(input, der::kOid, type) || type.contents != oid::kSignedData ||
      !der::Take(input, der::Context(0), explicitContent)) {
    return false;
  }
  input = explicitContent.contents;
  if (!der::Take(input, der::kSequence, signedData)) return false;
  input = signedData.contents;
  if (!der::Take(input, der::kInteger, version) || !der::Take(input, der::kSet, digests) ||
      !der::Take(input, der::kSequence, content)) {
    return false;
  }
  std::string_view inner = content.contents;
  if (!der::Take(inner, der::kOid, contentType) || contentType.contents != oid::kData || !inner.empty()) {
    return false;  // not detached: a JAR signature signs the .SF file beside it
  }
  // Certificates [0] and revocation lists [1] may each be absent, but come in this order. The
  // lists are taken only to reach the signers.
  if (!der::TakeOptional(input, der::Context(0), certificates) || !der::TakeOptional(input, der::Context(1), crls) ||
      !der::Take(input, der::kSet, signers)) {
    return false;
  }
  // Absent certificates leave empty contents, so the loop does not run. Elements of any tag are
  // kept here; one that is not a certificate fails later in ReadCertificate.
  for (std::string_view list = certificates.contents; !list.empty();) {
    Element certificate;
    if (pkcs7.certificates.size() == kMaxPkcs7Certificates || !der::Take(list, certificate)) return false;
    pkcs7.certificates.push_back(certificate.whole);
  }
  for (std::string_view list = signers.contents; !list.empty();) {
    Element element;
    Pkcs7Signer signer;
    if (pkcs7.signers.size() == kMaxPkcs7Signers || !der::Take(list, der::kSequence, element) ||
        !ReadSigner(element.contents, signer)) {
      return false;
    }
    pkcs7.signers.push_back(signer);
  }
  return !pkcs7.signers.empty();
}

// Expects the attributes as stored, with their [0] tag, not the SET form that is signed. Empty
// means absent or malformed alike.
std::string_view SignedAttribute(std::string_view signedAttributes, std::string_view wanted) {
  Element all;
  if (!der::Take(signedAttributes, der::Context(0), all)) return {};
  for (std::string_view list = all.contents; !list.empty();) {
    Element attribute, type, values, value;
    if (!der::Take(list, der::kSequence, attribute)) return {};
    std::string_view inside = attribute.contents;
    if (!der::Take(inside, der::kOid, type) || !der::Take(inside, der::kSet, values)) return {};
    if (type.contents != wanted) continue;
    std::string_view first = values.contents;
    // The values are a SET, but an attribute wanted here must have exactly one: none or several
    // count as malformed.
    if (!der::Take(first, value) || !first.empty()) return {};
    // Tag and length are included so that the caller can check the value's type.
    return value.whole;
  }
  return {};
}

// Expects a SubjectPublicKeyInfo, whose first field is the algorithm. A malformed key gives an
// empty view, which matches no known OID.
std::string_view PublicKeyAlgorithm(std::string_view publicKey) {
  Element key;
  std::string_view algorithm;
  if (!der::Take(publicKey, der::kSequence, key)) return {};
  std::string_view inside = key.contents;
  return TakeAlgorithm(inside, algorithm) ? algorithm : std::string_view();
}

}  // namespace droplet
