// The wireless steps with the adb that is installed, whichever version it is (Debian 12's own 29, or
// 34 from its backports): its version decides whether pairing is offered; an adb that can pair is
// given the code on its standard input, never as an argument, and a pairing or connection to a port
// where nothing listens is told as such.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "tests/support/loopback_port.h"
#include "tests/support/private_adb_server.h"
#include "tools/tool_locator.h"
#include "wireless/wireless_flow.h"
#include "wireless/wireless_texts.h"

namespace droplet::test {
namespace {

// The process runner, with a record of each command and of the bytes each fed one was given.
class RecordingRunner final : public ToolRunner {
 public:
  Capture Run(const ToolCommand& command, CaptureBound bound, CodePage codePage, const CaptureStop& stop) override {
    Record(command, nullptr);
    return ProcessToolRunner()->Run(command, bound, codePage, stop);
  }
  Capture RunBytes(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop) override {
    Record(command, nullptr);
    return ProcessToolRunner()->RunBytes(command, bound, stop);
  }
  Capture RunFed(const ToolCommand& command, const InputFeed& feed, CaptureBound bound, CodePage codePage,
                 const CaptureStop& stop) override {
    Record(command, &feed);
    return ProcessToolRunner()->RunFed(command, feed, bound, codePage, stop);
  }

  std::vector<std::vector<std::string>> Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
  }
  std::vector<std::string> Fed() const {
    std::lock_guard lock(mutex_);
    return fed_;
  }

 private:
  void Record(const ToolCommand& command, const InputFeed* feed) {
    std::vector<std::string> call{command.tool};
    call.insert(call.end(), command.args.begin(), command.args.end());
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(call));
    if (feed && feed->bytes) fed_.emplace_back(*feed->bytes);
  }

  mutable std::mutex mutex_;
  std::vector<std::vector<std::string>> commands_;
  std::vector<std::string> fed_;
};

bool RanPair(const RecordingRunner& tools) {
  for (const auto& command : tools.Commands()) {
    if (command.size() > 1 && command[1] == "pair") return true;
  }
  return false;
}

TEST(WirelessRealAdb, TheVersionDecidesAndNothingListeningIsTold) {
  if (!LocateTool("adb")) GTEST_SKIP() << "adb is not installed";
  PrivateAdbServer server;
  const ReservedLoopbackPort nothing;  // bound, never listening: every connection is refused
  const std::string port = std::to_string(nothing.Port());
  const auto tools = std::make_shared<RecordingRunner>();
  WirelessFlowHooks hooks;
  hooks.pause = [](std::chrono::milliseconds, const std::stop_token&) { return false; };  // one poll each
  hooks.remember = [](const NetworkAddress&) { return std::string(); };
  WirelessFlow flow(tools, CodePage::Utf8, hooks);

  const AdbCheck check = flow.CheckAdb({});
  ASSERT_TRUE(check.started);
  ASSERT_TRUE(check.version.has_value());
  RecordProperty("adb_version", check.version->text);
  EXPECT_EQ(check.canPair, check.version->major >= 30);

  const WirelessOutcome byCode = flow.PairByCode("127.0.0.1", port, "482913", {});
  const WirelessOutcome byQr = flow.PairByQr({"droplet-E2eTest1", "Pw9xK2mQ7vB4"}, {});
  EXPECT_FALSE(byCode.ok);
  EXPECT_FALSE(byQr.ok);
  if (!check.canPair) {
    const std::vector<std::string> tooOld{wireless_texts::AdbTooOldText(check.version->text)};
    EXPECT_EQ(byCode.texts, tooOld);
    EXPECT_EQ(byQr.texts, tooOld);
    EXPECT_FALSE(RanPair(*tools));
  } else {
    // The pairing's command line is the address alone; the code comes on adb's input.
    const std::vector<std::string> pair{"adb", "pair", "127.0.0.1:" + port};
    std::size_t pairs = 0;
    for (const auto& command : tools->Commands()) pairs += command == pair;
    EXPECT_EQ(pairs, 1u);
    EXPECT_EQ(tools->Fed(), std::vector<std::string>{"482913\n"});
    // adb 34 answers a refused port with a protocol fault; older ones could not start their client.
    const NetworkAddress at{"127.0.0.1", nothing.Port()};
    const std::vector<std::vector<std::string>> refusals{
        {wireless_texts::PairText({PairResult::NotAccepted, "", ""}, at)},
        {wireless_texts::PairText({PairResult::Unreachable, "", "Failed: Unable to start pairing client."}, at)}};
    EXPECT_NE(std::find(refusals.begin(), refusals.end(), byCode.texts), refusals.end())
        << ::testing::PrintToString(byCode.texts);
    for (const std::string& text : byCode.texts) EXPECT_EQ(text.find("482913"), std::string::npos) << text;
    // No phone announces the invitation's name on this machine's network: one listing, then the end.
    EXPECT_EQ(byQr.texts, (std::vector<std::string>{wireless_texts::kWaitingForPhone, wireless_texts::kPhoneNotSeen}));
  }

  // Connecting by address works with every version.
  const WirelessOutcome connected = flow.Connect("127.0.0.1:" + port, {});
  EXPECT_FALSE(connected.ok);
  EXPECT_EQ(connected.texts, std::vector<std::string>{"手机拒绝了连接（127.0.0.1:" + port +
                                                      "）：请确认手机上的“无线调试”已打开，端口与手机显示的一致。"});
  EXPECT_TRUE(server.Stop());
}

}  // namespace
}  // namespace droplet::test
