// Where a missing tool comes from, on a Debian system (the one the tests run on) and elsewhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/tool_hints.h"

namespace droplet {
namespace {

TEST(ToolInstallHint, NamesThePackageOfEachTool) {
  const bool debian = std::filesystem::exists("/etc/debian_version");
  const struct {
    const char* tool;
    const char* debianPackage;
    const char* sdkPart;
  } cases[] = {{"adb", "sudo apt install adb", "Platform-Tools"}, {"aapt", "sudo apt install aapt", "Build-Tools"}};
  for (const auto& c : cases) {
    const std::string hint = ToolInstallHint(c.tool);
    EXPECT_NE(hint.find(debian ? c.debianPackage : c.sdkPart), std::string::npos) << hint;
    EXPECT_NE(hint.find("重新启动本程序"), std::string::npos) << hint;
  }
}

}  // namespace
}  // namespace droplet
