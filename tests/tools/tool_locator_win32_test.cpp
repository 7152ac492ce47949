#include <gtest/gtest.h>

#include "tests/support/fake_tools.h"
#include "tools/tool_locator.h"

namespace droplet {
namespace {

// Windows lets a PATH entry stand in double quotes (a folder with a ';' in its name needs them).
TEST(LocateTool, QuotedPathEntry) {
  test::FakeTools fake;
  test::ScopedEnvVar path("PATH", "\"" + test::FakeToolsBinDir() + "\";C:\\droplet-no-such-folder");
  const std::optional<std::string> adb = LocateTool("adb");
  ASSERT_TRUE(adb.has_value());
  EXPECT_EQ(*adb, test::FakeToolsBinDir() + "\\adb.exe");
}

}  // namespace
}  // namespace droplet
