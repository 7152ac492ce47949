/*
 * Checks the commands built for adb and aapt and the text they turn into. A builder returns the
 * tool, its arguments and the indexes of those that are UTF-8; CommandLineText then quotes the
 * arguments into one line for a code page. Names and serials come from files and devices, so the
 * tests check that such text can neither split into more arguments nor pass as an option.
 */
#include "tools/tool_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/windows_argv_reference.h"

namespace droplet {
namespace {

using Args = std::vector<std::string>;

TEST(ToolCommandsTest, EachVariablePartIsOneArgument) {
  const std::string serial = "my serial";
  const std::string apk = "C:\\x y.apk";
  EXPECT_EQ(DeviceListCommand(), (ToolCommand{"adb", Args{"devices"}}));
  // The serial goes back to adb as adb printed it (UTF-8); the others are in the program's code page.
  const std::vector<std::size_t> serialIsUtf8 = {1};
  // Indexes count within args, without the tool name: "-s" is 0 and the serial is 1.
  EXPECT_EQ(DevicePropertiesCommand(serial), (ToolCommand{"adb", Args{"-s", serial, "shell", "getprop"}, serialIsUtf8}));
  EXPECT_EQ(DevicePropertyCommand(serial, "ro.sf.lcd_density"),
            (ToolCommand{"adb", Args{"-s", serial, "shell", "getprop", "ro.sf.lcd_density"}, serialIsUtf8}));
  EXPECT_EQ(InstallCommand(serial, apk), (ToolCommand{"adb", Args{"-s", serial, "install", apk}, serialIsUtf8}));
  // Options stand before the file, as adb reads them.
  EXPECT_EQ(InstallCommand(serial, apk, {.replace = true, .allowTestOnly = true, .allowDowngrade = true,
                                         .bypassLowTargetSdk = true}),
            (ToolCommand{"adb", Args{"-s", serial, "install", "-r", "-t", "-d", "--bypass-low-target-sdk-block", apk},
                         serialIsUtf8}));
  EXPECT_EQ(UninstallCommand(serial, "com.example"),
            (ToolCommand{"adb", Args{"-s", serial, "uninstall", "com.example"}, serialIsUtf8}));
  EXPECT_EQ(InspectCommand(apk), (ToolCommand{"aapt", Args{"d", "badging", apk}}));
  // A path on the device is UTF-8, as the device names its files (an OBB file's, from a manifest).
  const std::string obb = "/sdcard/Android/obb/com.a/\xE6\x95\xB0.obb";
  // Two UTF-8 arguments here: the serial at 1 and the device path at 4. The local file at 3 is
  // left out because it is in the program's code page.
  EXPECT_EQ(PushCommand(serial, apk, obb), (ToolCommand{"adb", Args{"-s", serial, "push", apk, obb}, {1, 4}}));
}

TEST(ToolCommandsTest, CommandLineText) {
  EXPECT_EQ(CommandLineText(DeviceListCommand(), CodePage::Gbk), "adb devices");
  // Only arguments that need quotes get them: the plain words stay bare, and backslashes inside
  // the quoted path are not doubled.
  EXPECT_EQ(CommandLineText(InstallCommand("my serial", "C:\\x y.apk"), CodePage::Gbk),
            "adb -s \"my serial\" install \"C:\\x y.apk\"");
  EXPECT_EQ(CommandLineText(InspectCommand("C:\\apks\\\xD6\xD0\xCE\xC4.apk"), CodePage::Gbk),
            "aapt d badging C:\\apks\\\xD6\xD0\xCE\xC4.apk");
  // An empty argument must be written as a pair of quotes, or it would disappear from the line and
  // the tool would get one argument fewer.
  EXPECT_EQ(CommandLineText(InstallCommand("emulator-5554", ""), CodePage::Gbk),
            "adb -s emulator-5554 install \"\"");
}

// A name such as "-k" would be read by adb as an option instead of a package. Hence the strict
// form: at least two parts joined by dots, each starting with an ASCII letter and going on with
// letters, digits or underscores.
TEST(ToolCommandsTest, OnlyAValidPackageNameIsUninstalled) {
  const std::pair<std::string, bool> cases[] = {
      {"com.example.app", true},
      {"a.b", true},
      {"Com.Example_2.x9", true},
      {"-k", false},
      {"--user", false},
      {"-k.com.example", false},
      {"com.example -k", false},
      {"", false},
      {"single", false},        // one part
      {"com..example", false},  // an empty part
      {".com.example", false},
      {"com.example.", false},
      {"com.1example", false},  // a part that starts with a digit
      {"com._example", false},
      {"com.exa-mple", false},
      {"com.example\n", false},
      {"com.\xD6\xD0", false},  // letters are ASCII letters
  };
  for (const auto& [name, valid] : cases) {
    EXPECT_EQ(IsAndroidPackageName(name), valid) << testing::PrintToString(name);
    if (valid) {
      // The builder applies the same rule as the predicate: a valid name becomes the last argument
      // unchanged, and an invalid one throws, so no command exists to run.
      EXPECT_EQ(UninstallCommand("S1", name).args.back(), name);
    } else {
      EXPECT_THROW(UninstallCommand("S1", name), InvalidPackageName) << testing::PrintToString(name);
    }
  }
}

TEST(ToolCommandsTest, TheRefusalShowsTheName) {
  EXPECT_EQ(InvalidPackageNameText("-k"),
            "包名“-k”不是有效的安卓包名，没有卸载任何应用。请检查这个 APK 文件是否完好、来源是否可靠。");
  // The name has 3 + 1000000 = 1000003 bytes. The message keeps 100 characters: "a", "?" for the
  // line feed, "b" and 97 times "x", then gives the full size.
  const std::string shown = InvalidPackageNameText("a\nb" + std::string(1000000, 'x'));
  EXPECT_EQ(shown.find("包名“a?b" + std::string(97, 'x') + "…（共 1000003 字节）”"), 0u) << shown.substr(0, 200);
}

// The serial holds quotes and shell operators, and the path has a space and ends in a backslash,
// which could escape its closing quote. Parsing the line back by the Windows rules must give the
// very same arguments.
TEST(ToolCommandsTest, AHostileSerialStaysOneArgument) {
  const std::string serial = "x\" && del /q C:\\ & \"";
  const ToolCommand command = InstallCommand(serial, "C:\\a b\\");
  // The parsed line starts with the tool's name, which args does not hold.
  Args expected = {"adb"};
  expected.insert(expected.end(), command.args.begin(), command.args.end());
  EXPECT_EQ(test::ParseWindowsCommandLine(CommandLineText(command, CodePage::Gbk), CodePage::Gbk), expected);
}

}  // namespace
}  // namespace droplet
