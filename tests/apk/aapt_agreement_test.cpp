// The reader against `aapt dump badging`: APKs that Debian's aapt builds here, and real ones made by
// current build tools (aapt2) that scripts/setup fetches. Every field that both report must agree.
// Native only: Debian's aapt is a Linux program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "apk/apk_reader.h"
#include "apk/apk_texts.h"
#include "tests/apk/aapt_fixture.h"
#include "tests/support/fake_tools.h"
#include "tools/apk_badging.h"
#include "tools/command_runner.h"
#include "tools/tool_locator.h"

namespace droplet {
namespace {

// One aapt dump read two ways: `fields` comes from ParseBadging, while the permissions and icons
// are collected by DumpBadging itself. The raw text is kept for the failure message.
struct Badging {
  ApkBadging fields;
  std::vector<std::string> permissions;
  std::map<int, std::string> icons;  // density → path, from the application-icon-N lines
  std::string text;
};

// Gives what stands between the first two quotes at or after `from`: "uses-permission: name='a.B'"
// gives a.B. Without an opening quote, `start + 1` wraps to 0 and the second search means nothing,
// so `start` is tested as well as `end`.
std::string Quoted(const std::string& line, std::size_t from) {
  const std::size_t start = line.find('\'', from);
  const std::size_t end = line.find('\'', start + 1);
  return start == std::string::npos || end == std::string::npos ? "" : line.substr(start + 1, end - start - 1);
}

// The exit status is not looked at; a dump that failed shows up as an empty package, which
// ExpectAgreement asserts on.
Badging DumpBadging(const std::string& apk) {
  const Capture dumped = RunCommandCapture(ToolCommand{"aapt", {"dump", "badging", apk}}, std::chrono::seconds(120));
  Badging badging;
  badging.text = dumped.text;
  badging.fields = ParseBadging(dumped.text, CodePage::Utf8);
  std::vector<std::string> implied;  // printed as uses-permission too, though the manifest does not ask
  std::istringstream lines(dumped.text);
  for (std::string line; std::getline(lines, line);) {
    // Both spellings feed one list in the order aapt prints them, since that order is compared
    // later.
    if (line.rfind("uses-permission: name=", 0) == 0 || line.rfind("uses-permission-sdk-23: name=", 0) == 0) {
      badging.permissions.push_back(Quoted(line, 0));
    } else if (line.rfind("uses-implied-permission: name=", 0) == 0) {
      implied.push_back(Quoted(line, 0));
    } else if (line.rfind("application-icon-", 0) == 0) {
      // The prefix is 17 characters long and stoi stops at the first non-digit, so
      // "application-icon-160:'res/a.png'" stores res/a.png under 160. A density printed twice
      // keeps its last path.
      badging.icons[std::stoi(line.substr(17))] = Quoted(line, 0);
    }
  }
  // Done after the loop so that it does not matter whether the implied line comes before or after
  // the permission it names.
  std::erase_if(badging.permissions, [&](const std::string& permission) {
    return std::find(implied.begin(), implied.end(), permission) != implied.end();
  });
  return badging;
}

// The size test comes first because the subtraction would wrap for a text shorter than `end`.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every field both report, the icon at each density aapt names one for.
void ExpectAgreement(const std::string& apk, const char* label) {
  SCOPED_TRACE(label);
  const Badging aapt = DumpBadging(apk);
  // An ASSERT leaves only this function, so a caller's loop goes on with its next APK.
  ASSERT_FALSE(aapt.fields.package.empty()) << aapt.text;
  const ApkReadResult read = ReadApkFacts(apk);
  ASSERT_EQ(read.error, ApkError::None) << ApkErrorText(read.error);
  const ApkFacts& facts = read.facts;
  EXPECT_EQ(facts.package, aapt.fields.package);
  // The reader holds a number and aapt's field is text: 42 is compared as "42", and 0 counts as no
  // version code, which aapt's side shows as an empty string.
  EXPECT_EQ(facts.versionCode == 0 ? "" : std::to_string(facts.versionCode), aapt.fields.versionCode);
  EXPECT_EQ(facts.versionName, aapt.fields.versionName);
  EXPECT_EQ(facts.minSdk, aapt.fields.minSdk);
  EXPECT_EQ(facts.targetSdk, aapt.fields.targetSdk);
  EXPECT_EQ(facts.label, aapt.fields.label);
  EXPECT_EQ(facts.permissions, aapt.permissions);
  // ABIs are compared as sorted copies, so their order may differ between the two; the permissions
  // above must agree in order too.
  std::vector<std::string> abis = facts.abis, aaptAbis = aapt.fields.abis;
  std::sort(abis.begin(), abis.end());
  std::sort(aaptAbis.begin(), aaptAbis.end());
  EXPECT_EQ(abis, aaptAbis);

  const bool aaptHasPng = std::any_of(aapt.icons.begin(), aapt.icons.end(),
                                      [](const auto& icon) { return EndsWith(icon.second, ".png"); });
  for (const auto& [density, path] : aapt.icons) {
    // The limit also keeps the cast to 16 bits below from losing anything.
    if (density > 0xFFFD) continue;  // anydpi and nodpi are no screen's density
    ApkReadOptions options;
    options.screenDensity = static_cast<std::uint16_t>(density);
    // The icon is chosen during the read, so the APK is read again for each density.
    const ApkReadResult atDensity = ReadApkFacts(apk, options);
    ASSERT_EQ(atDensity.error, ApkError::None);
    ASSERT_TRUE(atDensity.facts.icon) << "density " << density;
    const ApkIcon& icon = *atDensity.facts.icon;
    if (EndsWith(path, ".png")) {
      EXPECT_FALSE(icon.adaptive) << density;
      EXPECT_EQ(icon.image.path, path) << density;
      // The PNG signature begins with byte 0x89 and "PNG"; the hex escape ends at P, which is no
      // hex digit.
      EXPECT_EQ(icon.image.png.substr(0, 4), "\x89PNG") << density;
    } else {  // an adaptive icon: its PNG layers, else a PNG of its own
      // Joining the paths tests the background when there is one, and otherwise the foreground:
      // "fg.png" with an empty background passes.
      EXPECT_TRUE(icon.adaptive ? EndsWith(icon.foreground.path + icon.background.path, ".png")
                                : EndsWith(icon.image.path, ".png"))
          << density;
    }
  }
  // With no icon line from aapt the loop above checked nothing, so the icon's absence is asserted
  // here.
  if (!aaptHasPng && aapt.icons.empty()) {
    EXPECT_FALSE(facts.icon);
  }
}

class AaptFixtureTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without aapt reports these
    // tests as skipped, not failed.
    if (!LocateTool("aapt")) GTEST_SKIP() << "aapt is not installed";
  }
  // GoogleTest makes a new fixture object for each test, so no two tests share a directory.
  test::TempDir dir_;
};

TEST_F(AaptFixtureTest, AgreesWithAaptOnApksAaptBuilt) {
  struct Case {
    const char* label;
    test::AaptFixture fixture;
  };
  test::AaptFixture full;
  full.package = "org.example.full";
  full.versionCode = "42";
  // Text outside ASCII checks that both sides come out as the same UTF-8.
  full.versionName = "4.2-测试";
  full.minSdk = "21";
  full.targetSdk = "30";
  // The empty locale is the default label; zh and zh-rCN differ, so picking the wrong one of the
  // two shows.
  full.labels = {{"", "Full App"}, {"zh", "全应用"}, {"zh-rCN", "全应用（中国）"}, {"fr", "Application"}};
  full.iconDensities = {"ldpi", "mdpi", "hdpi", "xhdpi", "xxhdpi", "xxxhdpi"};
  full.permissions = {"android.permission.INTERNET", "android.permission.CAMERA", "org.example.full.OWN"};
  // Two libraries lie under x86_64, so an ABI listed once per library instead of once would break
  // the agreement with aapt.
  full.libraries = {"lib/arm64-v8a/libx.so", "lib/x86_64/libx.so", "lib/x86_64/liby.so"};

  test::AaptFixture zhOnly;
  // Here the only regional Chinese label is zh-rTW, beside a plain zh and the default.
  zhOnly.labels = {{"", "Default"}, {"zh", "中文"}, {"zh-rTW", "中文（台灣）"}};
  zhOnly.iconDensities = {"mdpi", "xxhdpi"};
  zhOnly.minSdk = "19";
  test::AaptFixture defaultOnly;
  defaultOnly.labels = {{"", "Only Default"}, {"ja", "日本語"}};
  defaultOnly.versionCode = "7";
  defaultOnly.iconDensities = {"hdpi"};
  test::AaptFixture bare;  // no label, no icon, no version
  bare.package = "org.example.bare";
  test::AaptFixture adaptive;
  adaptive.labels = {{"", "Adaptive"}};
  adaptive.iconDensities = {"mdpi", "xhdpi", "xxxhdpi"};
  adaptive.adaptiveIcon = true;
  adaptive.minSdk = "26";
  adaptive.targetSdk = "33";
  test::AaptFixture libsOnly;
  libsOnly.libraries = {"lib/armeabi-v7a/liba.so"};
  libsOnly.permissions = {"android.permission.VIBRATE"};

  // The label names the built APK and also the trace, so a failure tells which fixture it came
  // from.
  for (const Case& c : std::vector<Case>{{"full", full},
                                         {"zh-only", zhOnly},
                                         {"default-only", defaultOnly},
                                         {"bare", bare},
                                         {"adaptive", adaptive},
                                         {"libs-only", libsOnly}}) {
    ExpectAgreement(test::BuildAaptApk(dir_.Path(), c.label, c.fixture), c.label);
  }
}

TEST_F(AaptFixtureTest, AnAdaptiveIconGivesItsPngForegroundAndNoColourLayer) {
  test::AaptFixture adaptive;
  adaptive.iconDensities = {"mdpi", "xhdpi", "xxxhdpi"};
  adaptive.adaptiveIcon = true;
  // No density is asked for, and of the three on offer the reader is expected to take the highest,
  // xxxhdpi.
  const ApkReadResult read = ReadApkFacts(test::BuildAaptApk(dir_.Path(), "adaptive", adaptive));
  ASSERT_EQ(read.error, ApkError::None);
  ASSERT_TRUE(read.facts.icon);
  EXPECT_TRUE(read.facts.icon->adaptive);
  EXPECT_EQ(read.facts.icon->foreground.path, "res/drawable-xxxhdpi-v4/fg.png");
  // A colour layer has no image file, so its path stays empty while the icon still counts as
  // adaptive.
  EXPECT_EQ(read.facts.icon->background.path, "");
}

// Real APKs made by current build tools (aapt2), from npm packages of test apps that scripts/setup
// fetches: ApiDemos (many locales, zh-CN among them) and Appium Settings (density PNG icons).
void ExpectAgreementOnRealApk(const char* name) {
  const std::string apk = (std::filesystem::path(DROPLET_TEST_APKS) / name).string();
  if (!std::filesystem::exists(apk)) {
    // The skip returns from this helper only; the tests call it as their last step, so they end
    // there as skipped.
    GTEST_SKIP() << "missing " << apk << " (scripts/setup fetches it from the npm registry)";
  }
  ExpectAgreement(apk, name);
}

// The real APKs use the fixture for its aapt check alone; they build nothing in its directory.
TEST_F(AaptFixtureTest, AgreesWithAaptOnApiDemos) { ExpectAgreementOnRealApk("ApiDemos-debug.apk"); }
TEST_F(AaptFixtureTest, AgreesWithAaptOnAppiumSettings) { ExpectAgreementOnRealApk("settings_apk-debug.apk"); }

}  // namespace
}  // namespace droplet
