#include "operations/command_limits.h"
#include "operations/operation_texts.h"
#include "tests/support/fake_tools.h"
#include "tools/tool_locator.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

// The one-APK commands are bounded by the command buffer; a bundle's install-multiple and an OBB
// file's push only by the system's command line, counted in characters with the tool's full path.
TEST(CommandLimitsTest, EachCommandHasItsBound) {
  test::FakeTools tools;  // an adb to locate, the same on every machine
  const std::string adb = LocateTool("adb").value();
  const std::string longPath(600, 'p');
  const std::vector<std::string> languageSplits(30, std::string(60, 's'));  // 1800 bytes in all
  // The arguments after "adb -s S install-multiple " that make a line of exactly `length` characters.
  const auto multipleOf = [&](std::size_t length, const std::string& filler) {
    const std::size_t fixed = adb.size() + std::string(" -s S install-multiple ").size();
    std::vector<std::string> apks;
    std::string apk;
    for (std::size_t left = length - fixed; left > 0; --left) apk += filler;
    apks.push_back(apk);
    return InstallMultipleCommand("S", apks);
  };
  const std::string gbkCharacter = "\xD6\xD0";  // 中: two bytes, one character
  struct Case {
    const char* label;
    ToolCommand command;
    CodePage codePage;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"one APK with a long path", InstallCommand("S", longPath), CodePage::Utf8, CommandTooLongText()},
      {"an uninstall", UninstallCommand("S", "com." + std::string(600, 'a')), CodePage::Utf8, CommandTooLongText()},
      {"an inspection", InspectCommand(longPath), CodePage::Utf8, CommandTooLongText()},
      {"thirty language splits", InstallMultipleCommand("S", languageSplits), CodePage::Utf8, ""},
      {"an OBB file's push to a long path", PushCommand("S", longPath, "/sdcard/" + longPath), CodePage::Utf8, ""},
      {"the longest install-multiple the system takes", multipleOf(kSystemCommandLineSize - 1, "a"), CodePage::Utf8, ""},
      {"one character more", multipleOf(kSystemCommandLineSize, "a"), CodePage::Utf8, SystemCommandTooLongText()},
      {"GBK characters count once", multipleOf(kSystemCommandLineSize - 1, gbkCharacter), CodePage::Gbk, ""},
      {"a push past the system's limit", PushCommand("S", "f", std::string(kSystemCommandLineSize, 'r')), CodePage::Utf8,
       SystemCommandTooLongText()},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLengthProblem(c.command, c.codePage), c.problem) << c.label;
}

}  // namespace
}  // namespace droplet
