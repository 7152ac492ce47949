// The signature of real APKs made by current build tools (the npm packages that scripts/setup
// fetches), on both builds: their v2 signers verify with the platform's crypto, their
// certificates are the ones apksigner prints, and a copy changed by one byte does not verify.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>

#include "apk/apk_signer.h"
#include "apk/apk_texts.h"
#include "apk/jar_signature.h"
#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"
#include "tools/zip/zip_archive.h"

namespace droplet {
namespace {

// What `apksigner verify --print-certs` says of the pinned versions of the packages.
constexpr const char* kApiDemosCertificate = "18e8534fed30cbf9959e4073e723e3395a3f92fd6b41756d5fbc788f280c1107";
constexpr const char* kSettingsCertificate = "680dbbc39ab0944796c811b636ace510c8e551317087036cebab0751b0a6190c";

// Where the first v2 signer's first signature lies in the file.
std::uint64_t SignatureAt(const std::string& path, std::uint64_t directoryOffset) {
  ZipFile file(path);
  const SigningBlock block = ReadSigningBlock(file, directoryOffset, SigningLimits{}.maxBlockSize);
  std::vector<BlockPair> pairs;
  std::vector<ApkSigner> signers;
  if (!ParseSigningBlock(block.bytes, {}, pairs)) return 0;
  for (const BlockPair& pair : pairs) {
    if (pair.id == kV2SchemeId && ParseSigners(pair.value, false, {}, signers)) {
      return block.offset + static_cast<std::uint64_t>(signers[0].signatures[0].bytes.data() - block.bytes.data());
    }
  }
  return 0;
}

class RealSignatureTest : public testing::Test {
 protected:
  // The APK's bytes; skips the test when scripts/setup could not fetch it.
  std::string Apk(const char* name) {
    path_ = (std::filesystem::path(DROPLET_TEST_APKS) / name).string();
    std::string bytes = test::ReadWholeFile(path_);
    if (bytes.empty()) ADD_FAILURE() << "missing " << path_ << " (scripts/setup fetches it from the npm registry)";
    return bytes;
  }
  // A copy of `bytes` with one byte changed at `at`.
  std::string Changed(std::string bytes, std::uint64_t at) {
    bytes[static_cast<std::size_t>(at)] ^= 0x20;
    return dir_.WriteFile("changed.apk", bytes);
  }
  std::string path_;
  test::TempDir dir_;
};

TEST_F(RealSignatureTest, AppiumSettingsIsSignedWithV2AndVerifies) {
  const std::string bytes = Apk("settings_apk-debug.apk");
  if (bytes.empty()) return;
  const ApkSignature read = ReadApkSignature(path_);
  EXPECT_EQ(read.scheme, SignatureScheme::V2);
  EXPECT_EQ(read.status, SignatureStatus::Verified) << ApkSignatureText(read);
  EXPECT_EQ(read.certificateSha256, kSettingsCertificate);
  EXPECT_FALSE(AndroidRefuses(read));
  EXPECT_EQ(ApkSignatureText(read).rfind("签名：v2，证书 SHA-256：68:0D:BB:C3:", 0), 0u) << ApkSignatureText(read);
  EXPECT_GE(read.bytesRead, bytes.size() - 64 * 1024);  // the whole file but its signing block
}

TEST_F(RealSignatureTest, ApiDemosVerifiesWithV2AndWithItsV1Signature) {
  const std::string bytes = Apk("ApiDemos-debug.apk");
  if (bytes.empty()) return;
  const ApkSignature read = ReadApkSignature(path_);
  EXPECT_EQ(read.scheme, SignatureScheme::V2);
  EXPECT_EQ(read.status, SignatureStatus::Verified) << ApkSignatureText(read);
  EXPECT_EQ(read.certificateSha256, kApiDemosCertificate);

  const ZipListing listing = ListZip(path_);
  ASSERT_TRUE(listing.ok);
  ZipFile file(path_);
  const ApkSignature v1 = CheckJarSignature(file, listing.entries, {});
  EXPECT_EQ(v1.scheme, SignatureScheme::JarV1);
  EXPECT_EQ(v1.status, SignatureStatus::Verified) << ApkSignatureText(v1);
  EXPECT_EQ(v1.certificateSha256, kApiDemosCertificate);
}

// One byte changed in an entry's data, in the central directory, or in the signature itself.
TEST_F(RealSignatureTest, ACopyChangedByOneByteDoesNotVerify) {
  for (const char* name : {"settings_apk-debug.apk", "ApiDemos-debug.apk"}) {
    SCOPED_TRACE(name);
    const std::string bytes = Apk(name);
    if (bytes.empty()) continue;
    const ZipListing listing = ListZip(path_);
    ASSERT_TRUE(listing.ok);
    const ZipEntry& largest = *std::max_element(listing.entries.begin(), listing.entries.end(),
                                                [](const ZipEntry& a, const ZipEntry& b) { return a.compressedSize < b.compressedSize; });
    const struct {
      const char* label;
      std::uint64_t at;
      SignatureProblem problem;
    } cases[] = {
        {"an entry's data", largest.dataOffset + largest.compressedSize / 2, SignatureProblem::DigestMismatch},
        {"the central directory's first time field", listing.directoryOffset + 12, SignatureProblem::DigestMismatch},
        {"the signature", SignatureAt(path_, listing.directoryOffset), SignatureProblem::BadSignature},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.label);
      const ApkSignature read = ReadApkSignature(Changed(bytes, c.at));
      EXPECT_EQ(read.status, SignatureStatus::Invalid);
      EXPECT_EQ(read.problem, c.problem);
      EXPECT_TRUE(AndroidRefuses(read));
      EXPECT_NE(ApkSignatureText(read).find("安卓会拒绝安装它"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace droplet
