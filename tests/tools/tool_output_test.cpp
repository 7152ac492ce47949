/*
 * Checks how values are picked out of what the tools print. One function returns the text between
 * two markers, as used on a device's property list; the other takes the package name from aapt's
 * output. Both heed the code page, so that a marker is not matched inside a two-byte character.
 */
#include "tools/tool_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace droplet {
namespace {

TEST(ExtractBetweenTest, Table) {
  const std::string properties =
      "[ro.product.brand]: [Xiaomi]\n"
      "[ro.product.manufacturer]: [Xiaomi]\n"
      "[ro.product.model]: [Redmi Note 8]\n";
  struct Case {
    const char* name;
    std::string text, left, right, expected;
  };
  // The search for right begins after the end of left, so the "]" within "[ro.product.model]" does
  // not count. A missing marker and an empty value both give "". In 93 5D 5D the first 5D is a
  // trail byte, and the second one ends the value.
  const std::vector<Case> cases = {
      {"manufacturer", properties, "[ro.product.manufacturer]: [", "]", "Xiaomi"},
      {"model: the ] inside left does not end it", properties, "[ro.product.model]: [", "]", "Redmi Note 8"},
      {"left missing", properties, "[ro.product.name]: [", "]", ""},
      {"right missing after left", "[a]: [value", "[a]: [", "]", ""},
      {"right right after left", "[a]: []", "[a]: [", "]", ""},
      {"first left counts", "<1><2>", "<", ">", "1"},
      // 揮 is 93 5D in GBK: its trail byte is ']'.
      {"right not matched inside a character", "[m]: [\x93\x5D]", "[m]: [", "]", "\x93\x5D"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractBetween(c.text, c.left, c.right, CodePage::Gbk), c.expected) << c.name;
}

TEST(ParsePackageNameTest, TakesTheNameOrGivesNothing) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> package;
  };
  // Unlike above, a missing or empty name gives no value at all. In 61 81 27 the quote 27 cannot
  // be a GBK trail byte, so 81 stands alone and the quote still closes the name.
  const std::vector<Case> cases = {
      {"aapt line",
       "package: name='com.example.app' versionCode='1' versionName='1.0' platformBuildVersionName=''\n"
       "sdkVersion:'21'\n",
       "com.example.app"},
      {"no marker", "ERROR: dump failed because no AndroidManifest.xml found\n", std::nullopt},
      {"empty name", "package: name='' versionCode='1'", std::nullopt},
      {"no closing quote", "package: name='com.example", std::nullopt},
      {"lead byte before the quote", "package: name='a\x81'b' versionCode='1'", "a\x81"},
      {"whole character before the quote", "package: name='a\xD6\xD0' versionCode='1'", "a\xD6\xD0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePackageName(c.text, CodePage::Gbk), c.package) << c.name;
}

}  // namespace
}  // namespace droplet
