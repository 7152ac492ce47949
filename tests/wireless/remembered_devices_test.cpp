// The network devices remembered per user: the file's form, a file that is not ours, and the file
// itself (replaced in one step, never read through a link).
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/fake_tools.h"
#include "tests/support/links.h"
#include "tests/support/test_env.h"
#include "tests/support/whole_file.h"
#include "wireless/remembered_devices.h"
#include "wireless/settings_file.h"

namespace droplet {
namespace {

// Checks the list of remembered network devices at two levels: as plain values and text, and as a
// file in a scratch settings folder. A list is built with WithConnected, turned into text and
// parsed back; the file tests do the same through save and load. Rejected content has to give no
// addresses and a message saying why, while an empty text or a missing file counts simply as no
// devices. The expected texts are exact, so a change to the file's form or to a message shows up
// here.
const NetworkAddress kPhone{"192.168.1.20", 41235};
const NetworkAddress kTablet{"192.168.1.30", 5555};

TEST(RememberedDevices, TextRoundTripsNewestFirstAndBounded) {
  std::vector<NetworkAddress> addresses = WithConnected({}, kTablet);
  addresses = WithConnected(addresses, kPhone);
  addresses = WithConnected(addresses, kTablet);  // connected again: to the front, once
  EXPECT_EQ(addresses, (std::vector<NetworkAddress>{kTablet, kPhone}));
  const std::string text = RememberedDevicesText(addresses);
  EXPECT_EQ(text, "# Droplet: network devices that connected\n192.168.1.30:5555\n192.168.1.20:41235\n");
  const RememberedDevices read = ParseRememberedDevices(text);
  EXPECT_EQ(read.addresses, addresses);
  EXPECT_EQ(read.problem, "");

  // Entries differ by port as well as by host, so these are 30 new devices on top of the two
  // above. The list is cut to its limit, and the last one added, port 30, stands first.
  for (std::uint16_t port = 1; port <= 30; ++port) addresses = WithConnected(addresses, {"10.0.0.1", port});
  EXPECT_EQ(addresses.size(), kMaxRememberedDevices);
  EXPECT_EQ(addresses.front().port, 30);
}

TEST(RememberedDevices, AFileThatIsNotOursGivesNothing) {
  // An empty text is no problem, and CRLF line ends and blank lines are accepted. A single bad
  // line discards the whole list: in the "--help" case the good address before it is lost too.
  const struct {
    const char* text;
    const char* problem;
  } cases[] = {
      {"", ""},
      {"192.168.1.20:5555\n", "不是本程序写的，已忽略"},
      {"# Droplet: network devices that connected\r\n192.168.1.20:5555\r\n\r\n", ""},
      {"# Droplet: network devices that connected\n192.168.1.20:5555\n--help\n", "已损坏，已忽略"},
      {"# Droplet: network devices that connected\n192.168.1.20\n", "已损坏，已忽略"},  // no port
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const RememberedDevices read = ParseRememberedDevices(c.text);
    EXPECT_EQ(read.problem, c.problem);
    // Addresses are checked only for rejected texts; the accepted CRLF case does hold one.
    if (*c.problem != '\0') {
      EXPECT_TRUE(read.addresses.empty());
    }
  }
}

class RememberedDevicesFile : public ::testing::Test {
 protected:
  test::TempDir home_;
  // Both platforms' settings folders point into the scratch folder.
  test::ScopedEnvVar config_{"XDG_CONFIG_HOME", home_.Path()};
  // Both variables take home_'s path, so home_ has to be declared first.
  test::ScopedEnvVar appData_{"APPDATA", home_.Path()};
  // Dereferenced unchecked: the settings path must be found, which the variables above provide
  // for.
  std::string File() const { return *SettingsFilePath("network-devices.txt"); }
};

TEST_F(RememberedDevicesFile, IsWrittenInOneStepAndReadBack) {
  EXPECT_TRUE(LoadRememberedDevices().addresses.empty());
  EXPECT_EQ(SaveRememberedDevices({kPhone}), "");
  // The second save meets an existing file and has to replace its whole content, not add to it.
  EXPECT_EQ(SaveRememberedDevices({kTablet, kPhone}), "");
  const RememberedDevices read = LoadRememberedDevices();
  EXPECT_EQ(read.addresses, (std::vector<NetworkAddress>{kTablet, kPhone}));
  EXPECT_EQ(read.problem, "");
  // Only the file is left in its folder: no temporary one.
  const std::filesystem::path folder = std::filesystem::u8path(File()).parent_path();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"network-devices.txt"});
}

TEST_F(RememberedDevicesFile, IsNeverReadThroughALink) {
  // The target is a valid list, so following the link would give kPhone and no problem; an empty
  // result therefore shows that it was not followed.
  const std::string elsewhere = home_.WriteFile("elsewhere.txt", RememberedDevicesText({kPhone}));
  // No save has run in this test, so the folder must be made before the link can be put there.
  std::filesystem::create_directories(std::filesystem::u8path(File()).parent_path());
  test::TestLink link(std::filesystem::u8path(File()), std::filesystem::u8path(elsewhere));
  if (link.Kind() != test::LinkKind::Native) GTEST_SKIP() << "no link of the system's own can be made here";
  const RememberedDevices read = LoadRememberedDevices();
  EXPECT_TRUE(read.addresses.empty());
  EXPECT_EQ(read.problem, "网络设备记录不是普通文件（可能是链接），已忽略");
}

TEST_F(RememberedDevicesFile, AForeignFileIsIgnoredWithAMessageAndLeftAlone) {
  std::filesystem::create_directories(std::filesystem::u8path(File()).parent_path());
  const std::string foreign = "[settings]\nsomething=else\n";
  // Binary mode keeps the line feeds as they are on Windows, so the comparison of bytes at the end
  // holds.
  std::FILE* file = std::fopen(File().c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(foreign.data(), 1, foreign.size(), file);
  std::fclose(file);
  const RememberedDevices read = LoadRememberedDevices();
  EXPECT_TRUE(read.addresses.empty());
  EXPECT_EQ(read.problem, "网络设备记录不是本程序写的，已忽略");
  // Loading must neither rewrite nor remove a file that it rejects.
  EXPECT_EQ(test::ReadWholeFile(File()), foreign);
}

}  // namespace
}  // namespace droplet
