// Where a missing tool comes from on Windows: adb with its two DLLs from the SDK's Platform-Tools,
// aapt from its Build-Tools.
#include <gtest/gtest.h>

#include "tools/tool_hints.h"

namespace droplet {
namespace {

TEST(ToolInstallHint, NamesThePartOfTheSdkAndTheFilesToPutBesideTheProgram) {
  const struct {
    const char* tool;
    std::vector<const char*> mentions;
  } cases[] = {{"adb", {"Platform-Tools", "adb.exe", "AdbWinApi.dll", "AdbWinUsbApi.dll"}},
               {"aapt", {"Build-Tools", "aapt.exe"}}};
  for (const auto& c : cases) {
    const std::string hint = ToolInstallHint(c.tool);
    for (const char* mention : c.mentions) EXPECT_NE(hint.find(mention), std::string::npos) << c.tool << ": " << mention;
    EXPECT_NE(hint.find("本程序所在的文件夹"), std::string::npos) << c.tool;
  }
}

}  // namespace
}  // namespace droplet
