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
  EXPECT_EQ(DevicePropertiesCommand(serial), (ToolCommand{"adb", Args{"-s", serial, "shell", "getprop"}}));
  EXPECT_EQ(InstallCommand(serial, apk), (ToolCommand{"adb", Args{"-s", serial, "install", apk}}));
  EXPECT_EQ(UninstallCommand(serial, "com.example"), (ToolCommand{"adb", Args{"-s", serial, "uninstall", "com.example"}}));
  EXPECT_EQ(InspectCommand(apk), (ToolCommand{"aapt", Args{"d", "badging", apk}}));
}

TEST(ToolCommandsTest, CommandLineText) {
  EXPECT_EQ(CommandLineText(DeviceListCommand(), CodePage::Gbk), "adb devices");
  EXPECT_EQ(CommandLineText(InstallCommand("my serial", "C:\\x y.apk"), CodePage::Gbk),
            "adb -s \"my serial\" install \"C:\\x y.apk\"");
  EXPECT_EQ(CommandLineText(InspectCommand("C:\\apks\\\xD6\xD0\xCE\xC4.apk"), CodePage::Gbk),
            "aapt d badging C:\\apks\\\xD6\xD0\xCE\xC4.apk");
  EXPECT_EQ(CommandLineText(UninstallCommand("emulator-5554", ""), CodePage::Gbk),
            "adb -s emulator-5554 uninstall \"\"");
}

TEST(ToolCommandsTest, AHostileSerialStaysOneArgument) {
  const std::string serial = "x\" && del /q C:\\ & \"";
  const ToolCommand command = InstallCommand(serial, "C:\\a b\\");
  Args expected = {"adb"};
  expected.insert(expected.end(), command.args.begin(), command.args.end());
  EXPECT_EQ(test::ParseWindowsCommandLine(CommandLineText(command, CodePage::Gbk), CodePage::Gbk), expected);
}

}  // namespace
}  // namespace droplet
