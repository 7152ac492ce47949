#include "operations/device_install.h"
#include "operations/operation_texts.h"
#include "tests/support/fake_tools.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/bundle/bundle_texts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace droplet {
namespace {

using test::BuildZip;
using test::FakeTools;
using test::TempDir;

// A device that reports an arm64 processor and 420 dpi to the fake adb.
void ScriptDevice(FakeTools& tools, const std::string& installOutput) {
  tools.On("adb", "-s SER1 shell getprop ro.product.cpu.abilist", "out arm64-v8a,armeabi-v7a,armeabi\\n");
  tools.On("adb", "-s SER1 shell getprop ro.sf.lcd_density", "out 420\\n");
  tools.On("adb", "-s SER1 install-multiple*", installOutput);
  tools.On("adb", "-s SER1 push*", "out 1 file pushed, 0 skipped.\\n");
}

InstallRun Install(const std::string& path) {
  OperationContext context;
  context.codePage = CodePage::Utf8;
  return RunInstall({path}, TargetDevice{"SER1"}, {}, context);  // its properties have not come yet
}

bool Installed(const InstallRun& run) { return run.verdict && run.verdict->kind == Verdict::Kind::Success; }

std::vector<std::string> CallOf(const FakeTools& tools, const std::string& verb) {
  for (const auto& call : tools.Calls("adb")) {
    if (call.size() > 2 && call[2] == verb) return call;
  }
  return {};
}

TEST(BundleInstallTest, EachKindInstallsTheSplitsThatFitWithInstallMultiple) {
  const std::string xapkManifest = R"({"package_name":"com.example.game",
    "split_apks":[{"file":"com.example.game.apk","id":"base"},{"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"},
                  {"file":"config.x86.apk","id":"config.x86"},{"file":"config.xxhdpi.apk","id":"config.xxhdpi"}],
    "expansions":[{"file":"Android/obb/com.example.game/main.3.com.example.game.obb",
                   "install_path":"Android/obb/com.example.game/main.3.com.example.game.obb"}]})";
  struct Case {
    const char* label;
    std::string file;
    std::vector<test::ZipBuildEntry> entries;
    std::vector<std::string> installed;
    std::vector<std::string> pushedTo;
  };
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
       {"/sdcard/Android/obb/com.example.game/main.3.com.example.game.obb"}},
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
    EXPECT_TRUE(Installed(run) && run.obbComplete) << c.label << ": " << run.toolText << run.obbText;
    EXPECT_EQ(run.toolText.rfind(bundle_install_texts::InstallingSplits(c.installed), 0), 0u) << c.label << ": " << run.toolText;

    const std::vector<std::string> install = CallOf(tools, "install-multiple");
    ASSERT_EQ(install.size(), 3 + c.installed.size()) << c.label;
    const std::filesystem::path folder = std::filesystem::path(install[3]).parent_path();
    for (std::size_t i = 3; i < install.size(); ++i) EXPECT_EQ(std::filesystem::path(install[i]).parent_path(), folder);
    EXPECT_NE(folder, std::filesystem::path(dir.Path())) << c.label;
    EXPECT_FALSE(std::filesystem::exists(folder)) << c.label << ": the private folder is left behind";

    const std::vector<std::string> push = CallOf(tools, "push");
    if (c.pushedTo.empty()) {
      EXPECT_TRUE(push.empty()) << c.label;
    } else {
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
    ScriptDevice(tools, "err adb: failed to finalize session\\n\nout Failure [INSTALL_FAILED_INVALID_APK: Split null was defined multiple times]\\n");
    const InstallRun run = Install(failing);
    ASSERT_TRUE(run.verdict);
    EXPECT_EQ(run.verdict->code, "INSTALL_FAILED_INVALID_APK") << run.toolText;
    EXPECT_EQ(run.obbText, bundle_install_texts::kNotInstalledSoNoObb);
    EXPECT_FALSE(run.obbComplete);
    EXPECT_TRUE(CallOf(tools, "push").empty());
    const std::vector<std::string> install = CallOf(tools, "install-multiple");
    ASSERT_EQ(install.size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(install[3]).parent_path()));
  }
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
  };
  for (const Case& c : cases) {
    FakeTools tools;
    ScriptDevice(tools, "out Success\\n");
    const InstallRun run = Install(dir.WriteFile(c.file, c.bytes));
    EXPECT_FALSE(run.verdict) << c.label;
    EXPECT_EQ(run.toolText, c.error) << c.label;
    EXPECT_TRUE(CallOf(tools, "install-multiple").empty()) << c.label;
  }
}

}  // namespace
}  // namespace droplet
