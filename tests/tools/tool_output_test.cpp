#include "tools/tool_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace droplet {
namespace {

constexpr const char* kHeader = "List of devices attached";

struct DeviceList {
  std::vector<std::string> serials;
  std::vector<std::string> states;
};

DeviceList Split(const std::string& text, CodePage codePage = CodePage::Gbk) {
  DeviceList list;
  SplitDeviceList(text, "\n", list.serials, list.states, codePage);
  EXPECT_EQ(list.serials.size(), list.states.size());
  return list;
}

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(SplitDeviceListTest, FirstRunOfTheServer) {
  const std::string listing =
      "* daemon not running; starting now at tcp:5037\n"
      "* daemon started successfully\n"
      "List of devices attached\n"
      "emulator-5554\tdevice\n"
      "R58M12345\tunauthorized\n"
      "0123456789ABCDEF\tno permissions (user in plugdev group; are your udev rules wrong?); see "
      "[http://developer.android.com/tools/device.html]\n"
      "\n";
  const std::vector<std::string> serials = {kHeader, "emulator-5554", "R58M12345", "0123456789ABCDEF"};
  const std::vector<std::string> states = {
      "", "device", "unauthorized",
      "no permissions (user in plugdev group; are your udev rules wrong?); see "
      "[http://developer.android.com/tools/device.html]"};
  for (const std::string& text : {listing, WithCrLf(listing)}) {
    const DeviceList list = Split(text);
    EXPECT_EQ(list.serials, serials);
    EXPECT_EQ(list.states, states);
  }
}

TEST(SplitDeviceListTest, LinesTable) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> serials;
    std::vector<std::string> states;
  };
  const std::vector<Case> cases = {
      {"no header", "* daemon not running; starting now at tcp:5037\nerror: cannot connect to daemon\n", {}, {}},
      {"empty", "", {}, {}},
      {"device before the header is none", "stray\tdevice\nList of devices attached\n", {kHeader}, {""}},
      {"header alone", "List of devices attached\n", {kHeader}, {""}},
      {"no final newline", "List of devices attached\nabc\tdevice", {kHeader, "abc"}, {"", "device"}},
      {"serial holding device", "List of devices attached\nmy-device-01\tdevice\n",
       {kHeader, "my-device-01"}, {"", "device"}},
      {"serial with blanks", "List of devices attached\n my serial \t offline \n",
       {kHeader, "my serial"}, {"", "offline"}},
      {"lines without TAB are no devices",
       "List of devices attached\n* daemon started successfully\n   \r\n\r\nadb server version (41) doesn't "
       "match this client (40); killing...\nx\tdevice\n",
       {kHeader, "x"}, {"", "device"}},
      {"only the first TAB splits", "List of devices attached\na\tb\tc\n", {kHeader, "a"}, {"", "b\tc"}},
  };
  for (const Case& c : cases) {
    const DeviceList list = Split(c.text);
    EXPECT_EQ(list.serials, c.serials) << c.name;
    EXPECT_EQ(list.states, c.states) << c.name;
  }
}

TEST(SplitDeviceListTest, AppendsToWhatTheListHolds) {
  DeviceList list;
  SplitDeviceList("List of devices attached\na\tdevice\n", "\n", list.serials, list.states, CodePage::Gbk);
  SplitDeviceList("List of devices attached\nb\toffline\n", "\n", list.serials, list.states, CodePage::Gbk);
  EXPECT_EQ(list.serials, (std::vector<std::string>{kHeader, "a", kHeader, "b"}));
  EXPECT_EQ(list.states, (std::vector<std::string>{"", "device", "", "offline"}));
}

TEST(ExtractBetweenTest, Table) {
  const std::string properties =
      "[ro.product.brand]: [Xiaomi]\n"
      "[ro.product.manufacturer]: [Xiaomi]\n"
      "[ro.product.model]: [Redmi Note 8]\n";
  struct Case {
    const char* name;
    std::string text, left, right, expected;
  };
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

TEST(ParsePackageNameTest, TakesTheNameOrKeepsTheOldOne) {
  struct Case {
    const char* name;
    std::string text;
    bool found;
    std::string package;
  };
  const std::vector<Case> cases = {
      {"aapt line",
       "package: name='com.example.app' versionCode='1' versionName='1.0' platformBuildVersionName=''\n"
       "sdkVersion:'21'\n",
       true, "com.example.app"},
      {"no marker", "ERROR: dump failed because no AndroidManifest.xml found\n", false, "old"},
      {"empty name", "package: name='' versionCode='1'", false, "old"},
      {"no closing quote", "package: name='com.example", false, "old"},
      {"lead byte before the quote", "package: name='a\x81'b' versionCode='1'", true, "a\x81"},
      {"whole character before the quote", "package: name='a\xD6\xD0' versionCode='1'", true, "a\xD6\xD0"},
  };
  for (const Case& c : cases) {
    std::string package = "old";
    EXPECT_EQ(ParsePackageName(c.text, package, CodePage::Gbk), c.found) << c.name;
    EXPECT_EQ(package, c.package) << c.name;
  }
}

}  // namespace
}  // namespace droplet
