// The signature reader against Debian's apksigner: the certificate of each real APK, and APKs
// that Debian's aapt builds and apksigner signs here with RSA, EC and DSA keys (made by openssl)
// under each scheme. Native only: apksigner and openssl are Linux programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "apk/apk_signer.h"
#include "apk/apk_texts.h"
#include "apk/entry_bytes.h"
#include "apk/jar_signature.h"
#include "tests/apk/aapt_fixture.h"
#include "tests/support/fake_tools.h"
#include "tools/command_runner.h"
#include "tools/tool_locator.h"
#include "tools/zip/zip_archive.h"

namespace droplet {
namespace {

// Expected values come from apksigner at run time: Apksigner parses its verify output into an
// ApksignerView, and the tests compare that with what ReadApkSignature finds in the same APK. For
// APKs made here, Unsigned builds the input, Key makes a key and certificate, and apksigner signs
// before either reader runs. The last test skips the comparison and passes one altered signature
// file straight to VerifyJarSignature. The tests start the external programs through RunTool,
// which records a failure but still returns the output, so a test goes on after a failed tool.
std::string RunTool(const std::string& tool, const std::vector<std::string>& args) {
  const Capture run = RunCommandCapture(ToolCommand{tool, args}, std::chrono::seconds(120));
  EXPECT_TRUE(run.start == StartResult::Started && !run.timedOut && run.exit.code == 0) << tool << ": " << run.text;
  return run.text;
}

// The defaults are what remains when no output line matches: no scheme and an empty certificate.
struct ApksignerView {
  SignatureScheme scheme = SignatureScheme::None;
  std::string certificate;
};

// What `apksigner verify --print-certs -v` says: the newest scheme that verified, and the first
// signer's certificate.
ApksignerView Apksigner(const std::string& apk) {
  ApksignerView view;
  std::istringstream lines(RunTool("apksigner", {"verify", "--print-certs", "-v", apk}));
  const std::pair<const char*, SignatureScheme> schemes[] = {
      {"Verified using v1 scheme (JAR signing): true", SignatureScheme::JarV1},
      {"Verified using v2 scheme (APK Signature Scheme v2): true", SignatureScheme::V2},
      {"Verified using v3 scheme (APK Signature Scheme v3): true", SignatureScheme::V3}};
  const std::string certificate = "Signer #1 certificate SHA-256 digest: ";
  for (std::string line; std::getline(lines, line);) {
    for (const auto& [text, scheme] : schemes) {
      // The whole line must match, so a line ending in "false" changes nothing. The last match
      // wins: after "true" lines for v1, v2 and v3 in that order the result is V3. It is the order
      // of apksigner's output that decides, not the order of the table.
      if (line == text) view.scheme = scheme;
    }
    // With position 0, rfind looks only at the start of the line, so this is a prefix test; the
    // digest is everything after the prefix.
    if (line.rfind(certificate, 0) == 0) view.certificate = line.substr(certificate.size());
  }
  return view;
}

class SignerAgreementTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"aapt", "apksigner", "openssl"}) {
      // GTEST_SKIP returns from SetUp at the first tool not found, and the test body then does not
      // run.
      if (!LocateTool(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
  }
  // A key of `kind` ("rsa", "ec", "dsa") and its certificate, made by openssl: the paths of the
  // PKCS #8 key and the PEM certificate.
  std::pair<std::string, std::string> Key(const std::string& kind) {
    // File names depend on the kind alone, so a second call for the same kind replaces the earlier
    // key and certificate with new ones.
    const std::string base = dir_.Path() + "/" + kind;
    std::vector<std::string> newKey = {"-newkey", "rsa:2048"};
    if (kind == "ec") newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"};
    if (kind == "dsa") {
      RunTool("openssl", {"genpkey", "-genparam", "-algorithm", "DSA", "-pkeyopt", "dsa_paramgen_bits:2048", "-pkeyopt",
                      "dsa_paramgen_q_bits:256", "-out", base + "-params.pem"});
      newKey = {"-newkey", "param:" + base + "-params.pem"};
    }
    // -x509 makes a self-signed certificate instead of a signing request, and -nodes leaves the
    // key unencrypted, so openssl has no passphrase to ask for.
    std::vector<std::string> request = {"req", "-x509", "-nodes", "-subj", "/CN=Droplet " + kind, "-days", "3650",
                                        "-keyout", base + ".pem", "-out", base + ".crt"};
    request.insert(request.end(), newKey.begin(), newKey.end());
    RunTool("openssl", request);
    // apksigner takes the private key as PKCS #8, hence this second, DER-encoded copy of the PEM
    // key.
    RunTool("openssl", {"pkcs8", "-topk8", "-nocrypt", "-in", base + ".pem", "-outform", "DER", "-out", base + ".pk8"});
    return {base + ".pk8", base + ".crt"};
  }
  std::string Unsigned() {
    test::AaptFixture fixture;
    fixture.labels = {{"", "Signed"}};
    fixture.iconDensities = {"mdpi"};
    fixture.minSdk = "24";  // v2 and v3 alone suffice from API level 24 on
    return test::BuildAaptApk(dir_.Path(), "unsigned", fixture);
  }
  // googletest creates a new fixture object for each test, so each has its own folder.
  test::TempDir dir_;
};

TEST_F(SignerAgreementTest, TheRealApksCertificatesAreTheOnesApksignerPrints) {
  for (const char* name : {"ApiDemos-debug.apk", "settings_apk-debug.apk"}) {
    SCOPED_TRACE(name);
    const std::string apk = (std::filesystem::path(DROPLET_TEST_APKS) / name).string();
    if (!std::filesystem::exists(apk)) {
      // A missing APK fails the test instead of skipping it, and the loop still checks the other
      // one.
      ADD_FAILURE() << "missing " << apk << " (scripts/setup fetches it from the npm registry)";
      continue;
    }
    const ApksignerView apksigner = Apksigner(apk);
    const ApkSignature read = ReadApkSignature(apk);
    EXPECT_EQ(read.certificateSha256, apksigner.certificate);
    EXPECT_EQ(read.scheme, apksigner.scheme);
    EXPECT_EQ(read.status, SignatureStatus::Verified);
  }
}

TEST_F(SignerAgreementTest, AgreesWithApksignerOnEachSchemeAndKind) {
  const std::string unsignedApk = Unsigned();
  const ApkSignature none = ReadApkSignature(unsignedApk);
  EXPECT_EQ(none.status, SignatureStatus::Missing);
  // The text only has to begin with this sentence; more may follow it.
  EXPECT_EQ(ApkSignatureText(none).rfind("此 APK 没有有效签名，安卓会拒绝安装它。", 0), 0u);

  struct Case {
    const char* label;
    const char* kind;
    // Extra arguments for "apksigner sign"; when empty, apksigner's own defaults choose the
    // schemes.
    std::vector<std::string> schemes;
  };
  // Each list sets all three switches, so that no default can add a scheme beside the one under
  // test.
  const std::vector<std::string> v1Only = {"--v1-signing-enabled", "true", "--v2-signing-enabled", "false",
                                           "--v3-signing-enabled", "false"};
  const std::vector<std::string> v2Only = {"--v1-signing-enabled", "false", "--v2-signing-enabled", "true",
                                           "--v3-signing-enabled", "false"};
  const std::vector<std::string> v3Only = {"--v1-signing-enabled", "false", "--v2-signing-enabled", "false",
                                           "--v3-signing-enabled", "true"};
  const Case cases[] = {
      {"v1 RSA", "rsa", v1Only},         {"v1 EC", "ec", v1Only},       {"v2 RSA", "rsa", v2Only},
      {"v2 EC", "ec", v2Only},           {"v2 DSA", "dsa", v2Only},     {"v3 RSA", "rsa", v3Only},
      {"v3 EC", "ec", v3Only},           {"all schemes RSA", "rsa", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto [key, certificate] = Key(c.kind);
    // Each case signs the same unsigned APK and writes to this same path, replacing the previous
    // case's output.
    const std::string signedApk = dir_.Path() + "/signed.apk";
    std::vector<std::string> args = {"sign", "--key", key, "--cert", certificate, "--in", unsignedApk, "--out", signedApk};
    args.insert(args.end(), c.schemes.begin(), c.schemes.end());
    RunTool("apksigner", args);
    const ApksignerView apksigner = Apksigner(signedApk);
    const ApkSignature read = ReadApkSignature(signedApk);
    // The expected scheme is not written in the table, so the case without switches works with
    // whatever apksigner chose.
    EXPECT_EQ(read.scheme, apksigner.scheme);
    EXPECT_EQ(read.status, SignatureStatus::Verified) << ApkSignatureText(read);
    EXPECT_EQ(read.certificateSha256, apksigner.certificate);
  }
}

// The v1 check covers the .SF file: one byte changed in it and the PKCS #7 signature fails.
TEST_F(SignerAgreementTest, AChangedSfFileDoesNotVerify) {
  const auto [key, certificate] = Key("rsa");
  const std::string signedApk = dir_.Path() + "/v1.apk";
  // With v2 and v3 off, the JAR signature files in META-INF are the only signature.
  RunTool("apksigner", {"sign", "--key", key, "--cert", certificate, "--in", Unsigned(), "--out", signedApk,
                    "--v2-signing-enabled", "false", "--v3-signing-enabled", "false"});
  const ZipListing listing = ListZip(signedApk);
  ASSERT_TRUE(listing.ok);
  const ZipIndex index(listing.entries);
  // apksigner names the signature after the key's algorithm.
  const ZipEntry* sf = index.Find("META-INF/RSA.SF");
  const ZipEntry* block = index.Find("META-INF/RSA.RSA");
  // Both pointers are dereferenced below, so the test must stop here if either entry was not
  // found.
  ASSERT_TRUE(sf && block);
  ZipFile file(signedApk);
  EntryBytes sfBytes = ReadEntryBytes(file, *sf, 1u << 20);
  const EntryBytes blockBytes = ReadEntryBytes(file, *block, 1u << 20);
  std::string_view signer;
  SignatureProblem problem = SignatureProblem::None;
  // The unchanged bytes must verify first; otherwise the Invalid result below could have another
  // cause than the changed byte.
  EXPECT_EQ(VerifyJarSignature(blockBytes.bytes, sfBytes.bytes, signer, problem), SignatureStatus::Verified);
  // Flips the lowest bit of the middle byte, so the value is sure to differ while the length stays
  // the same: 0x41 would become 0x40. Only the copy in memory changes, not the APK.
  sfBytes.bytes[sfBytes.bytes.size() / 2] ^= 0x01;
  EXPECT_EQ(VerifyJarSignature(blockBytes.bytes, sfBytes.bytes, signer, problem), SignatureStatus::Invalid);
  // The signature block was left alone, so the reported reason must be the failed signature check.
  EXPECT_EQ(problem, SignatureProblem::BadSignature);
}

}  // namespace
}  // namespace droplet
