/*
 * Checks that ParseBadging turns badging text into package, version, label, SDK levels and ABIs,
 * and that AndroidVersionText names an API level. One test reads a complete sample; the table
 * after it holds short fragments, each aimed at one rule for labels or levels.
 */
#include "tools/apk_badging.h"

#include <gtest/gtest.h>

#include <string>

namespace droplet {
namespace {

using Abis = std::vector<std::string>;

// Uses CRLF line ends, a blank line and doubled spaces, so the exact comparisons also show that no
// '\r' ends up in a value. The launchable-activity line has an empty label, which must not replace
// the application's.
constexpr const char* kFullBadging =
    "package: name='com.example.notes' versionCode='42' versionName='2.1.0' compileSdkVersion='33' "
    "compileSdkVersionCodename='13'\r\n"
    "sdkVersion:'24'\r\n"
    "targetSdkVersion:'33'\r\n"
    "uses-permission: name='android.permission.INTERNET'\r\n"
    "application-label:'Notes'\r\n"
    "application-label-zh:'笔记本'\r\n"
    "application-label-zh-CN:'便签'\r\n"
    "application-icon-160:'res/mipmap-mdpi/ic_launcher.png'\r\n"
    "application: label='Notes' icon='res/mipmap-mdpi/ic_launcher.png'\r\n"
    "launchable-activity: name='com.example.notes.Main'  label='' icon=''\r\n"
    "\r\n"
    "supports-screens: 'small' 'normal' 'large' 'xlarge'\r\n"
    "native-code: 'arm64-v8a' 'armeabi-v7a'\r\n"
    "alt-native-code: 'x86_64'\r\n";

TEST(ParseBadging, ReadsTheValuesTheSummaryNeeds) {
  const ApkBadging badging = ParseBadging(kFullBadging, CodePage::Utf8);
  EXPECT_EQ(badging.package, "com.example.notes");
  EXPECT_EQ(badging.versionCode, "42");
  EXPECT_EQ(badging.versionName, "2.1.0");
  EXPECT_EQ(badging.label, "便签");  // zh-CN before zh before the default
  EXPECT_EQ(badging.minSdk, 24);
  EXPECT_EQ(badging.targetSdk, 33);
  // The alternative ABI follows the native ones, in one list.
  EXPECT_EQ(badging.abis, (Abis{"arm64-v8a", "armeabi-v7a", "x86_64"}));
}

TEST(ParseBadging, LabelsAndOddValues) {
  struct Case {
    const char* name;
    std::string text;
    std::string label;
    int minSdk;
  } cases[] = {
      {"only zh", "application-label:'Notes'\napplication-label-zh:'笔记本'\n", "笔记本", 0},
      {"only the application line", "application: label='Plain' icon=''\nsdkVersion:'Q'\n", "Plain", 0},
      {"escaped quote", "application-label:'Bob\\'s app'\n", "Bob's app", 0},
      {"no closing quote", "application-label:'cut\nsdkVersion:'21'\n", "", 21},
      {"a negative level is not known", "sdkVersion:'-7'\ntargetSdkVersion:'-2'\n", "", 0},
  };
  // Every fragment leaves some fields out, and those must keep their defaults: "" for the label, 0
  // for the levels and no ABIs. A level that is not a plain number, such as 'Q' or '-7', also
  // gives 0. An unclosed quote costs only its own line: the label stays empty while the next line
  // still gives 21.
  for (const Case& c : cases) {
    const ApkBadging badging = ParseBadging(c.text, CodePage::Utf8);
    EXPECT_EQ(badging.label, c.label) << c.name;
    EXPECT_EQ(badging.minSdk, c.minSdk) << c.name;
    EXPECT_GE(badging.targetSdk, 0) << c.name;
    EXPECT_TRUE(badging.abis.empty()) << c.name;
  }
  // In GBK, a trail byte that reads as a backslash escapes no quote.
  EXPECT_EQ(ParseBadging("application-label:'\x81\\'x'\n", CodePage::Gbk).label, "\x81\\");
}

TEST(AndroidVersionText, NamesTheReleaseAndTheLevel) {
  EXPECT_EQ(AndroidVersionText(24), "Android 7.0（API 24）");
  EXPECT_EQ(AndroidVersionText(32), "Android 12L（API 32）");
  EXPECT_EQ(AndroidVersionText(34), "Android 14（API 34）");
  // A level without a known release name is shown by its number alone.
  EXPECT_EQ(AndroidVersionText(99), "API 99");
}

}  // namespace
}  // namespace droplet
