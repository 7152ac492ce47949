// Feeds arbitrary bytes to the APK reader's parsers: binary XML, the resource table, the facts
// and icon drawn from both, and the signature's parsers (the signing block, its v2/v3 signers,
// certificates and PKCS #7). Byte 0 picks what is fed; for both at once byte 1 and 2 say where the
// XML ends. Nothing may crash or read outside the input, every reference walk must end, and a
// refused input must leave nothing behind.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "apk/apk_icon.h"
#include "apk/apk_signing_block.h"
#include "apk/pkcs7.h"
#include "apk/apk_manifest.h"
#include "apk/binary_xml.h"
#include "apk/resource_choice.h"
#include "apk/resource_table.h"

namespace droplet {
namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void FuzzXml(std::string_view bytes) {
  const BinaryXmlResult parsed = ParseBinaryXml(bytes);
  if (parsed.error != ApkError::None) {
    Require(parsed.xml.elements.empty());
    return;
  }
  Require(!parsed.xml.elements.empty() && parsed.xml.elements.front().depth == 0);
  for (std::size_t i = 0; i < parsed.xml.elements.size(); ++i) {
    const XmlElement& element = parsed.xml.elements[i];
    Require(element.depth == 0 || (element.parent < i && parsed.xml.elements[element.parent].depth + 1 == element.depth));
    FindAndroidAttribute(element, 0x01010003, "name");
  }
  ReadManifest(parsed.xml);
}

void FuzzTable(std::string_view bytes) {
  const ResourceTableResult parsed = ParseResourceTable(bytes);
  if (parsed.error != ApkError::None) {
    Require(parsed.table.packages.empty());
    return;
  }
  const ResourceTable& table = parsed.table;
  for (std::uint32_t i = 0; i < table.strings.Count() && i < 256; ++i) table.strings.Get(i);
  const EntryChooser choosers[] = {ChineseLocaleChooser(), DefaultChooser(), DensityChooser(480)};
  for (const ResourcePackage& package : table.packages) {
    for (const ResourceType& type : package.types) {
      for (std::uint32_t entry = 0; entry < type.entryCount && entry < 64; ++entry) {
        const std::uint32_t id = (package.id & 0xFF) << 24 | std::uint32_t{type.id} << 16 | entry;
        for (const EntryChooser& choose : choosers) Resolve(table, {ResValue::Reference, id}, choose, 32);
      }
    }
  }
}

// The manifest's facts over the table, and its icon, with every file the icon names read as `xml`.
void FuzzBoth(std::string_view xmlBytes, std::string_view tableBytes) {
  const BinaryXmlResult xml = ParseBinaryXml(xmlBytes);
  const ResourceTableResult table = ParseResourceTable(tableBytes);
  if (xml.error != ApkError::None) return;
  const ManifestResult manifest = ReadManifest(xml.xml);
  if (manifest.error != ApkError::None) return;
  ApkFacts facts;
  ResolveManifest(manifest.facts, table.table, 32, facts);
  const IconResult icon = ChooseIcon(manifest.facts, table.table, {}, [&](std::string_view) {
    IconEntry entry;
    entry.bytes.assign(xmlBytes);
    return entry;
  });
  Require(icon.error == ApkError::None || !icon.icon);
}

// Whether `part` lies inside `whole`.
bool Inside(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void FuzzCertificate(std::string_view der, std::string_view whole) {
  CertificateFields fields;
  if (!ReadCertificate(der, fields)) return;
  Require(Inside(fields.serial, der) && Inside(fields.issuer, der) && Inside(fields.publicKey, der));
  Require(Inside(PublicKeyAlgorithm(fields.publicKey), whole));
}

void FuzzSigners(std::string_view value, bool v3, const SigningLimits& limits) {
  std::vector<ApkSigner> signers;
  if (!ParseSigners(value, v3, limits, signers)) {
    Require(signers.empty());
    return;
  }
  Require(!signers.empty() && signers.size() <= limits.maxSigners);
  for (const ApkSigner& signer : signers) {
    Require(Inside(signer.signedData, value) && Inside(signer.publicKey, value));
    Require(signer.digests.size() <= limits.maxItems && signer.certificates.size() <= limits.maxItems &&
            signer.attributes.size() <= limits.maxItems && signer.signatures.size() <= limits.maxItems);
    for (const AlgorithmBytes& digest : signer.digests) Require(Inside(digest.bytes, signer.signedData));
    for (const SignerAttribute& attribute : signer.attributes) Require(Inside(attribute.value, signer.signedData));
    for (const AlgorithmBytes& signature : signer.signatures) Require(Inside(signature.bytes, value));
    for (const std::string_view certificate : signer.certificates) {
      Require(Inside(certificate, signer.signedData));
      FuzzCertificate(certificate, value);
    }
  }
}

// The bytes as a whole signing block, as one scheme's signers (byte 1 says which scheme), and as a
// PKCS #7 signature of a JAR.
void FuzzSigning(std::string_view bytes, std::uint8_t choice) {
  SigningLimits limits;
  limits.maxSigners = 4;
  limits.maxItems = 8;
  std::vector<BlockPair> pairs;
  if (ParseSigningBlock(bytes, limits, pairs)) {
    Require(pairs.size() <= limits.maxPairs);
    for (const BlockPair& pair : pairs) {
      Require(Inside(pair.value, bytes));
      if (pair.id == kV2SchemeId || pair.id == kV3SchemeId) FuzzSigners(pair.value, pair.id == kV3SchemeId, limits);
    }
  } else {
    Require(pairs.empty());
  }
  FuzzSigners(bytes, (choice & 1) != 0, limits);
  Pkcs7 pkcs7;
  if (ReadPkcs7(bytes, pkcs7)) {
    Require(!pkcs7.signers.empty() && pkcs7.signers.size() <= kMaxPkcs7Signers &&
            pkcs7.certificates.size() <= kMaxPkcs7Certificates);
    for (const std::string_view certificate : pkcs7.certificates) FuzzCertificate(certificate, bytes);
    for (const Pkcs7Signer& signer : pkcs7.signers) {
      Require(Inside(signer.signature, bytes) && Inside(signer.signedAttributes, bytes));
      Require(Inside(SignedAttribute(signer.signedAttributes, oid::kMessageDigest), bytes));
    }
  }
  FuzzCertificate(bytes, bytes);
}

}  // namespace
}  // namespace droplet

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);
  switch (data[0] % 4) {
    case 0:
      droplet::FuzzXml(input);
      break;
    case 1:
      droplet::FuzzTable(input);
      break;
    case 3:
      droplet::FuzzSigning(input, data[1]);
      break;
    default: {
      const std::size_t cut = std::min<std::size_t>(input.size(), data[1] | data[2] << 8);
      droplet::FuzzBoth(input.substr(0, cut), input.substr(cut));
    }
  }
  return 0;
}
