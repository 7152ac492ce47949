#include "operations/bundle_install.h"
#include "operations/device_install.h"
#include "operations/operation_texts.h"
#include "tests/apk/apk_file.h"
#include "tests/support/fake_tools.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/zip/zip_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace droplet {
namespace {

using test::BuildZip;
using test::FakeTools;
using test::TempDir;

// A device that reports an arm64 processor and 420 dpi to the fake adb; aapt finds `package` in
// every APK.
void ScriptDevice(FakeTools& tools, const std::string& installOutput, const std::string& package = "com.example.game") {
  // The default is the package that the manifest of the successful .xapk names; a test whose
  // manifest names another app has to pass that one, or the install is refused before adb gets the
  // APKs.
  tools.On("aapt", "d badging *", "out package: name='" + package + "' versionCode='1'\\n");
  // The device writes its ABIs with hyphens and split names have underscores, so arm64-v8a has to
  // match config.arm64_v8a. The 32-bit ABIs in the list let a bundle with only an armeabi_v7a
  // split fit as well.
  tools.On("adb", "-s SER1 shell getprop ro.product.cpu.abilist", "out arm64-v8a,armeabi-v7a,armeabi\\n");
  // 420 lies between xhdpi (320) and xxhdpi (480); the tests expect the denser one to be chosen.
  tools.On("adb", "-s SER1 shell getprop ro.sf.lcd_density", "out 420\\n");
  // `installOutput` is a script for the fake tool: a real line feed separates its steps, and an
  // escaped one belongs to the text that a step prints.
  tools.On("adb", "-s SER1 install-multiple*", installOutput);
  tools.On("adb", "-s SER1 push*", "out 1 file pushed, 0 skipped.\\n");
}

OperationContext Context() {
  OperationContext context;
  context.codePage = CodePage::Utf8;
  return context;
}

// Its properties have not come yet: the install asks the device.
InstallRun Install(const std::string& path) { return RunInstall({path}, TargetDevice{"SER1"}, {}, Context()); }

// The fixed seed gives the same bytes on every run, and random bytes hardly compress, so the size
// of an archive made of them stays close to `size`.
std::string Noise(std::size_t size) {
  std::mt19937 random(3);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// There is no verdict when the bundle is refused before adb installs, so its presence is tested
// before its kind.
bool Installed(const InstallRun& run) { return run.verdict && run.verdict->kind == Verdict::Kind::Success; }

// The adb call with `verb`, as adb's Unicode view has it (on Windows decoded from its command line).
std::vector<std::string> CallOf(const FakeTools& tools, const std::string& verb) {
  for (const auto& call : tools.UnicodeCalls("adb")) {
    // A call reads "-s", the serial, then the verb, which puts the verb at index 2; the size check
    // keeps shorter calls out. The first match is returned.
    if (call.size() > 2 && call[2] == verb) return call;
  }
  // An empty result means that adb was never called with this verb, which the tests of refusals
  // rely on.
  return {};
}

TEST(BundleInstallTest, EachKindInstallsTheSplitsThatFitWithInstallMultiple) {
  const std::string xapkManifest = R"({"package_name":"com.example.game",
    "split_apks":[{"file":"com.example.game.apk","id":"base"},{"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"},
                  {"file":"config.x86.apk","id":"config.x86"},{"file":"config.xxhdpi.apk","id":"config.xxhdpi"}],
    "expansions":[{"file":"Android/obb/com.example.game/main.3.com.example.game.obb",
                   "install_path":"Android/obb/com.example.game/main.3.\u6570.obb"}]})";
  struct Case {
    const char* label;
    std::string file;
    std::vector<test::ZipBuildEntry> entries;
    std::vector<std::string> installed;
    std::vector<std::string> pushedTo;
  };
  // For arm64 and 420 dpi the x86 and xhdpi splits drop out, while language splits stay, as does
  // split_extra, which is for no processor or screen. The .apkm has no arm64 split, so its
  // armeabi_v7a one is taken.
  const std::vector<Case> cases = {
      {"apks", "app.APKS",
       {{"toc.pb", "toc"}, {"splits/base-master.apk", "base"}, {"splits/base-x86.apk", "x86"},
        {"splits/base-arm64_v8a.apk", "arm"}, {"splits/base-xhdpi.apk", "x"}, {"splits/base-xxhdpi.apk", "xx"},
        {"splits/base-de.apk", "de"}},
       {"splits/base-master.apk", "splits/base-arm64_v8a.apk", "splits/base-xxhdpi.apk", "splits/base-de.apk"},
       {}},
      {"xapk with an OBB file", "game.xapk",
       {{"manifest.json", xapkManifest}, {"com.example.game.apk", "base"}, {"config.arm64_v8a.apk", "arm"},
        {"config.x86.apk", "x86"}, {"config.xxhdpi.apk", "xx"},
        {"Android/obb/com.example.game/main.3.com.example.game.obb", std::string(5000, 'o')}},
       {"com.example.game.apk", "config.arm64_v8a.apk", "config.xxhdpi.apk"},
       {"/sdcard/Android/obb/com.example.game/main.3.\xE6\x95\xB0.obb"}},  // 数 in UTF-8
      {"apkm", "app.apkm",
       {{"info.json", "{}"}, {"base.apk", "base"}, {"split_config.armeabi_v7a.apk", "v7"}, {"split_config.en.apk", "en"}},
       {"base.apk", "split_config.armeabi_v7a.apk", "split_config.en.apk"},
       {}},
      {"zip of APKs", "both.zip", {{"app/app.apk", "base"}, {"app/split_extra.apk", "extra"}},
       {"app/app.apk", "app/split_extra.apk"}, {}},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    ScriptDevice(tools, "out Performing Streamed Install\\n\nout Success\\n");
    TempDir dir;
    const std::string bundle = dir.WriteFile(c.file, BuildZip(c.entries));
    const InstallRun run = Install(bundle);
    // `obbComplete` is expected for the bundles without OBB files too: nothing to copy counts as
    // complete.
    EXPECT_TRUE(Installed(run) && run.obbComplete) << c.label << ": " << run.toolText << run.obbText;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // log begins with the chosen splits, in this order and before adb's own output.
    EXPECT_EQ(run.toolText.rfind(bundle_install_texts::InstallingSplits(c.installed), 0), 0u) << c.label << ": " << run.toolText;

    const std::vector<std::string> install = CallOf(tools, "install-multiple");
    // "-s", the serial and the verb come before the APKs, hence 3 more. It is an ASSERT because
    // install[3] is read next.
    ASSERT_EQ(install.size(), 3 + c.installed.size()) << c.label;
    const std::filesystem::path folder = std::filesystem::path(install[3]).parent_path();
    for (std::size_t i = 3; i < install.size(); ++i) EXPECT_EQ(std::filesystem::path(install[i]).parent_path(), folder);
    // The APKs are unpacked to a folder apart from the user's bundle, and it must be gone once the
    // install returns.
    EXPECT_NE(folder, std::filesystem::path(dir.Path())) << c.label;
    EXPECT_FALSE(std::filesystem::exists(folder)) << c.label << ": the private folder is left behind";

    const std::vector<std::string> push = CallOf(tools, "push");
    if (c.pushedTo.empty()) {
      EXPECT_TRUE(push.empty()) << c.label;
    } else {
      // The five are "-s", the serial, "push", the local file and the target on the device.
      ASSERT_EQ(push.size(), 5u) << c.label;
      EXPECT_EQ(std::filesystem::path(push[3]).parent_path(), folder) << c.label;
      EXPECT_EQ(push[4], c.pushedTo[0]) << c.label;
    }
  }
}

TEST(BundleInstallTest, FailuresSayWhyAndLeaveNoFolder) {
  const std::string manifest = R"({"package_name":"com.a","split_apks":[{"file":"com.a.apk","id":"base"}],
    "expansions":[{"file":"main.obb","install_path":"Android/obb/com.a/main.obb"}]})";
  TempDir dir;
  const std::string failing = dir.WriteFile("a.xapk", BuildZip({{"manifest.json", manifest}, {"com.a.apk", "a"}, {"main.obb", "o"}}));
  {
    FakeTools tools;
    // The package has to be the manifest's com.a, or the OBB check would refuse the bundle and
    // adb's failure would never be seen.
    ScriptDevice(tools, "err adb: failed to finalize session\\n\nout Failure [INSTALL_FAILED_INVALID_APK: Split null was defined multiple times]\\n",
                 "com.a");
    const InstallRun run = Install(failing);
    ASSERT_TRUE(run.verdict);
    // The code is the part in the brackets up to the colon, found although adb also wrote an error
    // line.
    EXPECT_EQ(run.verdict->code, "INSTALL_FAILED_INVALID_APK") << run.toolText;
    EXPECT_EQ(run.obbText, bundle_install_texts::kNotInstalledSoNoObb);
    EXPECT_FALSE(run.obbComplete);
    // OBB files are pushed only after a successful install, so a failed one leaves none on the
    // device.
    EXPECT_TRUE(CallOf(tools, "push").empty());
    const std::vector<std::string> install = CallOf(tools, "install-multiple");
    ASSERT_EQ(install.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(install[3]).parent_path()));
  }
  std::vector<test::ZipBuildEntry> crowd = {{"splits/base-master.apk", "b", false}};
  for (int i = 1; i <= 10000; ++i) crowd.push_back({"splits/base-s" + std::to_string(i) + ".apk", "s", false});
  // 200 KB that claim 128 MiB: a ratio each entry may have, more than the bundle may unpack in all.
  const std::string inflating =
      BuildZip({{"splits/base-master.apk", "b"}, {"splits/base-arm64_v8a.apk", Noise(200000), true, false, 0, 128u << 20}});
  // The expected message carries both numbers: the claimed total, 128 MiB plus the one byte of the
  // base, and the allowance of a hundred times the archive plus 64 MiB. For about 200,000 bytes
  // that is some 87 million, well below the 134,217,729 claimed.
  const ZipUnpackCheck overRatio{ZipUnpackLimit::ArchiveRatio, (128u << 20) + 1, 100 * inflating.size() + (64u << 20)};
  struct Case {
    const char* label;
    std::string file, bytes;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"an encrypted .apkm is no zip", "secret.apkm", "\x01\x02not a zip at all", bundle_texts::kEncryptedApkm},
      {"no APK inside", "docs.zip", BuildZip({{"readme.txt", "hello"}}), bundle_texts::kNoApkInside},
      {"no split for the processor", "x86.apks", BuildZip({{"splits/base-master.apk", "b"}, {"splits/base-x86.apk", "x"}}),
       bundle_texts::NoSplitForAbi({"arm64_v8a", "armeabi_v7a", "armeabi"})},
      {"more files than a bundle has", "crowd.apks", BuildZip(crowd), bundle_texts::kTooManyFiles},
      {"two entries on one stream", "bomb.apks",
       BuildZip({{"splits/base-master.apk", "b"}, {.name = "splits/base-arm64_v8a.apk", .data = "b", .dataOf = 0}}),
       zip_texts::kOverlapping},
      {"unpacks more than a hundredfold its size", "inflating.apks", inflating, zip_texts::UnpackText(overRatio)},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    // The fake adb would report success, so an install that got through by mistake would show up
    // as a verdict.
    ScriptDevice(tools, "out Success\\n");
    const InstallRun run = Install(dir.WriteFile(c.file, c.bytes));
    EXPECT_FALSE(run.verdict) << c.label;
    EXPECT_EQ(run.toolText, c.error) << c.label;
    EXPECT_TRUE(CallOf(tools, "install-multiple").empty()) << c.label;
  }
}

// What the inspection reads is what is installed, and OBB files go only to the installed app's
// folder: a bundle that would do otherwise is refused before anything reaches the device.
TEST(BundleInstallTest, RefusesToInstallOrPlaceFilesForAnotherApp) {
  const auto xapk = [](const std::string& package, const std::string& splits, const std::string& obbPath) {
    std::string manifest = R"({"package_name":")" + package + R"(","split_apks":[)" + splits + "]";
    if (!obbPath.empty()) manifest += R"(,"expansions":[{"file":"main.obb","install_path":")" + obbPath + R"("}])";
    return BuildZip({{"manifest.json", manifest + "}"},
                     {"com.a.apk", "base"},
                     {"config.arm64_v8a.apk", "arm"},
                     {"main.obb", "o"}});
  };
  const std::string base = R"({"file":"com.a.apk","id":"base"})";
  const std::string arm = R"({"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"})";
  struct Case {
    const char* label;
    std::string bytes;
    std::string basePackage;  // what aapt finds in the base
    std::string error;
    bool inspectionRefused;  // the inspection refuses the bundle as well
  };
  const std::vector<Case> cases = {
      {"split_apks without the base, the package's APK beside it", xapk("com.a", arm, ""), "com.a",
       bundle_texts::kManifestWithoutBase, true},
      {"an OBB file for another app's folder",
       xapk("com.a", base + "," + arm, "Android/obb/com.victim/main.1.com.victim.obb"), "com.a",
       bundle_texts::ObbPathRefused("Android/obb/com.victim/main.1.com.victim.obb", "com.a"), true},
      {"a line feed in an OBB path, shown escaped", xapk("com.a", base, "Android/obb/com.a/x\\n.obb"), "com.a",
       bundle_texts::ObbPathRefused("Android/obb/com.a/x\\n.obb", "com.a"), true},
      {"the manifest names another app than its base is",
       xapk("com.victim", base + "," + arm, "Android/obb/com.victim/main.1.com.victim.obb"), "com.a",
       bundle_install_texts::ObbPackageMismatch("com.victim", "com.a"), false},
      {"the base's package cannot be read", xapk("com.a", base, "Android/obb/com.a/main.obb"), "",
       bundle_install_texts::kBasePackageNotRead, false},
      {"standalone APKs whose packages cannot be read, the one that fits not the one inspected",
       BuildZip({{"toc.pb", "toc"}, {"standalones/standalone-armeabi_v7a.apk", "v7"}, {"standalones/standalone-arm64_v8a.apk", "arm"}}),
       "", bundle_install_texts::kStandalonePackageNotRead, false},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    ScriptDevice(tools, "out Success\\n", c.basePackage);
    TempDir dir;
    const std::string bundle = dir.WriteFile("a.xapk", c.bytes);
    const BundleBase base = UnpackBundleBase(bundle, Context());
    EXPECT_EQ(base.error == c.error, c.inspectionRefused) << c.label << ": " << base.error;
    const InstallRun run = Install(bundle);
    EXPECT_FALSE(run.verdict) << c.label;
    EXPECT_EQ(run.toolText, c.error) << c.label;
    EXPECT_TRUE(CallOf(tools, "install-multiple").empty()) << c.label;
    EXPECT_TRUE(CallOf(tools, "push").empty()) << c.label;
  }
}

// With no aapt anywhere, the packages that a bundle's install checks (the base's, for the OBB files'
// folder; a standalone APK's, against the inspected one) are read by Droplet's reader.
TEST(BundleInstallTest, WithoutAaptThePackagesItChecksAreRead) {
  const std::string appA = test::ApkBytes({.package = "com.a"});
  const std::string appB = test::ApkBytes({.package = "com.b"});
  const auto xapk = [&](const std::string& package) {
    return BuildZip({{"manifest.json", R"({"package_name":")" + package +
                                           R"(","split_apks":[{"file":"com.a.apk","id":"base"}],)"
                                           R"("expansions":[{"file":"main.obb","install_path":"Android/obb/)" +
                                           package + R"(/main.1.obb"}]})"},
                     {"com.a.apk", appA},
                     {"main.obb", "o"}});
  };
  const std::string inspected = "standalones/standalone-armeabi_v7a.apk", fitting = "standalones/standalone-arm64_v8a.apk";
  struct Case {
    const char* label;
    std::string bytes;
    std::string error;  // empty: installed
  };
  const std::vector<Case> cases = {
      {"an xapk whose OBB file goes to its base's folder", xapk("com.a"), ""},
      {"an xapk whose manifest names another app than its base", xapk("com.victim"),
       bundle_install_texts::ObbPackageMismatch("com.victim", "com.a")},
      {"standalone APKs of one app", BuildZip({{"toc.pb", "toc"}, {inspected, appA}, {fitting, appA}}), ""},
      {"standalone APKs, the one that fits of another app than the one inspected",
       BuildZip({{"toc.pb", "toc"}, {inspected, appA}, {fitting, appB}}),
       bundle_install_texts::StandaloneOfAnotherApp(fitting, inspected)},
  };
  for (const Case& c : cases) {
    FakeTools tools;
    ScriptDevice(tools, "out Success\\n");
    const test::OnlyToolOnPath onlyAdb("adb");
    TempDir dir;
    const InstallRun run = Install(dir.WriteFile("a.xapk", c.bytes));
    EXPECT_EQ(Installed(run), c.error.empty()) << c.label << ": " << run.toolText;
    if (!c.error.empty()) {
      EXPECT_EQ(run.toolText, c.error) << c.label;
    }
    EXPECT_EQ(CallOf(tools, "install-multiple").empty(), !c.error.empty()) << c.label;
    EXPECT_TRUE(tools.Calls("aapt").empty()) << c.label;
  }
}

// The splits of a bundle are installed with one command line as long as the system takes, far past
// the command buffer of a one-APK install; names from the archive reach the log escaped.
TEST(BundleInstallTest, ManyLanguageSplitsInstallAndTheirNamesAreShownEscaped) {
  std::vector<test::ZipBuildEntry> entries = {{"toc.pb", "toc"}, {"splits/base-master.apk", "base"}};
  std::vector<std::string> shown = {"splits/base-master.apk"};
  for (int i = 0; i < 30; ++i) {
    entries.push_back({"splits/base-l" + std::to_string(i) + ".apk", "language"});
    shown.push_back("splits/base-l" + std::to_string(i) + ".apk");
  }
  // A line feed, "安装成功" in UTF-8 as archives hold names, and a byte that is no UTF-8.
  entries.push_back({"splits/base-x\n\xE5\xAE\x89\xE8\xA3\x85\xE6\x88\x90\xE5\x8A\x9F\xFF.apk", "odd"});
  TempDir dir;
  const std::string bundle = dir.WriteFile("languages.apks", BuildZip(entries));
  // The log is in the program's code page: on Windows GBK.
  const std::vector<std::pair<CodePage, std::string>> codePages = {
      {CodePage::Utf8, "splits/base-x\\n\xE5\xAE\x89\xE8\xA3\x85\xE6\x88\x90\xE5\x8A\x9F\\xFF.apk"},
      {CodePage::Gbk, "splits/base-x\\n\xB0\xB2\xD7\xB0\xB3\xC9\xB9\xA6\\xFF.apk"},
  };
  for (const auto& [codePage, oddName] : codePages) {
    FakeTools tools;
    ScriptDevice(tools, "out Success\\n");
    OperationContext context = Context();
    context.codePage = codePage;
    const InstallRun run = RunInstall({bundle}, TargetDevice{"SER1"}, {}, context);
    EXPECT_TRUE(Installed(run)) << run.toolText;
    // Three leading arguments, the base with its 30 languages and the oddly named split make 35.
    EXPECT_EQ(CallOf(tools, "install-multiple").size(), 3 + shown.size() + 1);
    std::vector<std::string> names = shown;
    // The odd split was added to the archive last, and the list is expected to keep the archive's
    // order.
    names.push_back(oddName);
    const std::string list = bundle_install_texts::InstallingSplits(names);
    EXPECT_EQ(run.toolText.rfind(list, 0), 0u) << run.toolText;
    // The name's line feed starts no line of its own: the first one ends the list.
    EXPECT_EQ(run.toolText.find('\n') + 1, list.size());
  }
}

}  // namespace
}  // namespace droplet
