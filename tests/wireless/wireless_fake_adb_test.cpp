// The wireless steps end to end through the process runner, against the fake adb playing what adb 34
// prints: the QR pairing pairs only the invited phone, each code reaches adb on its standard input
// alone, and pair's and connect's outcomes are told.
#include <gtest/gtest.h>

#include "tests/fixtures/fake_tool_protocol.h"
#include "tests/support/fake_tools.h"
#include "wireless/wireless_flow.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

using namespace std::chrono_literals;
using test::FakeTools;

// A script line that prints `text` as adb prints it, in one write.
std::string Out(const std::string& text) { return "out " + fake::Escape(text); }

// adb 34 asks for the code on standard output, reads a line, then answers on the same line.
std::string PairScript(const std::string& codeFile, const std::string& answer) {
  return Out("Enter pairing code: ") + "\nline " + codeFile + "\n" + (answer.empty() ? "hang" : Out(answer + "\n"));
}

const std::string kAdb34Version =
    "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\nInstalled as /usr/lib/android-sdk/platform-tools/adb\n"
    "Running on Linux 6.1.0-28-amd64 (x86_64)\n";
constexpr const char* kMdnsHeader = "List of discovered mdns services\n";
const PairingInvitation kInvitation{"droplet-Qr7Zk2", "Pw9xK2mQ7vB4"};

struct Scene {
  FakeTools fake;
  std::vector<NetworkAddress> remembered;

  Scene() { fake.On("adb", "version", Out(kAdb34Version)); }

  WirelessFlow Flow(WirelessBounds bounds = {}) {
    WirelessFlowHooks hooks;
    hooks.pause = [](std::chrono::milliseconds, const std::stop_token& stop) { return !stop.stop_requested(); };
    hooks.remember = [this](const NetworkAddress& address) {
      remembered.push_back(address);
      return std::string();
    };
    return WirelessFlow(ProcessToolRunner(), CodePage::Utf8, hooks, bounds);
  }

  std::vector<std::string> CallLines() const {
    std::vector<std::string> lines;
    for (const auto& call : fake.Calls("adb")) {
      std::string line = "adb";
      for (const std::string& arg : call) line += " " + arg;
      lines.push_back(line);
    }
    return lines;
  }
};

// The stranger's phone scans someone else's code on the same network and its pairing service is
// seen first; ours comes on the second poll. Only ours is paired, with the invitation's password on
// adb's input, and then its connect service is connected.
TEST(WirelessFakeAdb, QrPairsOnlyTheInvitedServiceAndConnectsToItsPhone) {
  Scene scene;
  const std::string stranger = "droplet-Other9\t_adb-tls-pairing._tcp\t192.168.1.77:40001\n";
  const std::string ours = kInvitation.name + "\t_adb-tls-pairing._tcp\t192.168.1.20:37099\n";
  scene.fake.On("adb", "mdns services", "once\n" + Out(kMdnsHeader + stranger));
  scene.fake.On("adb", "mdns services", "once\n" + Out(kMdnsHeader + stranger + ours));
  scene.fake.On("adb", "mdns services",
                Out(std::string(kMdnsHeader) + "adb-R58M999-ZzZzZz\t_adb-tls-connect._tcp\t192.168.1.77:41000\n" +
                    "adb-R58M123-AbCdEf\t_adb-tls-connect._tcp\t192.168.1.20:41235\n" + stranger));
  scene.fake.On("adb", "pair 192.168.1.20:37099",
                PairScript("our-code", "Successfully paired to 192.168.1.20:37099 [guid=adb-R58M123-AbCdEf]"));
  scene.fake.On("adb", "pair *", PairScript("stranger-code", "Successfully paired to 192.168.1.77:40001"));
  scene.fake.On("adb", "connect 192.168.1.20:41235", Out("connected to 192.168.1.20:41235\n"));

  const WirelessOutcome outcome = scene.Flow().PairByQr(kInvitation, {});

  EXPECT_EQ(scene.CallLines(),
            (std::vector<std::string>{"adb version", "adb mdns services", "adb mdns services", "adb pair 192.168.1.20:37099",
                                      "adb mdns services", "adb connect 192.168.1.20:41235"}));
  EXPECT_EQ(scene.fake.InputLines("our-code"), kInvitation.password + "\n");
  EXPECT_EQ(scene.fake.InputLines("stranger-code"), "");
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.connected, (NetworkAddress{"192.168.1.20", 41235}));
  EXPECT_EQ(scene.remembered, (std::vector<NetworkAddress>{{"192.168.1.20", 41235}}));
  EXPECT_EQ(outcome.texts,
            (std::vector<std::string>{wireless_texts::kWaitingForPhone, "已与手机配对（192.168.1.20:37099），正在连接…",
                                      "已连接 192.168.1.20:41235，手机会出现在设备列表中。"}));
}

// Each outcome of `adb pair HOST:PORT` as adb 34 prints it (a hung pairing ended at the bound); the
// code is never an argument, and only a pairing that succeeded goes on to connect.
TEST(WirelessFakeAdb, PairingCodeOutcomes) {
  const struct {
    const char* name;
    const char* answer;  // empty: adb never answers
    std::vector<std::string> after;  // the commands after "adb version" and "adb pair"
    bool ok;
    std::string text;  // the pairing's sentence
  } cases[] = {
      {"paired, then connected", "Successfully paired to 192.168.1.20:37099 [guid=adb-R58M123-AbCdEf]",
       {"adb mdns services", "adb connect 192.168.1.20:41235"}, true, "已与手机配对（192.168.1.20:37099），正在连接…"},
      {"wrong code", "Failed: Wrong password or connection was dropped.", {}, false,
       "配对码错误或已过期，请在手机上重新打开配对窗口。"},
      // What adb 34 says when nothing listens on the port (or the code was wrong), as it says it on
      // a machine without a phone, after starting its server.
      {"refused", "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n"
                  "error: protocol fault (couldn't read status message): Success",
       {}, false,
       "配对没有成功（192.168.1.20:37099）：请确认 IP 地址、端口和配对码与手机“使用配对码配对设备”窗口中显示的一致，且窗口仍然"
       "打开，然后重试。"},
      {"no pairing client (adb 30 to 33)", "Failed: Unable to start pairing client.", {}, false,
       "找不到手机：请确认手机和电脑在同一网络，且手机上的配对窗口仍然打开（192.168.1.20:37099）。（adb：Failed: "
       "Unable to start pairing client.）"},
      {"no answer", "", {}, false, "配对超时：手机没有回应（192.168.1.20:37099）。请确认手机和电脑在同一网络后重试。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pairing that never answers is ended at the bound, which must outlast the fake's start and
    // its read of the code: a longer one where starting is slow (Wine under load). The others answer
    // long before it.
    bool judged = false;
    for (const auto bound : {1s, 5s, 30s}) {
      Scene scene;
      scene.fake.On("adb", "pair 192.168.1.20:37099", PairScript("code", c.answer));
      scene.fake.On("adb", "mdns services",
                    Out(std::string(kMdnsHeader) + "adb-R58M123-AbCdEf\t_adb-tls-connect._tcp\t192.168.1.20:41235\n"));
      scene.fake.On("adb", "connect 192.168.1.20:41235", Out("connected to 192.168.1.20:41235\n"));
      WirelessBounds bounds;
      bounds.pair = bound;
      const WirelessOutcome outcome = scene.Flow(bounds).PairByCode("192.168.1.20", "37099", "482913", {});
      if (!*c.answer && scene.fake.InputLines("code").empty()) continue;  // ended before it read: again, longer

      judged = true;
      std::vector<std::string> calls{"adb version", "adb pair 192.168.1.20:37099"};
      calls.insert(calls.end(), c.after.begin(), c.after.end());
      EXPECT_EQ(scene.CallLines(), calls);
      EXPECT_EQ(scene.fake.InputLines("code"), "482913\n");
      EXPECT_EQ(outcome.ok, c.ok);
      ASSERT_GE(outcome.texts.size(), 1u);
      EXPECT_EQ(outcome.texts.front(), c.text);
      for (const std::string& text : outcome.texts) EXPECT_EQ(text.find("482913"), std::string::npos) << text;
      break;
    }
    EXPECT_TRUE(judged) << "the fake adb never read the code";
  }
}

// Each outcome of `adb connect HOST:PORT` as adb 34 prints it; what connected is remembered.
TEST(WirelessFakeAdb, ConnectOutcomes) {
  const struct {
    const char* address;
    const char* answer;
    bool ok;
    const char* text;
  } cases[] = {
      {"192.168.1.20:41235", "connected to 192.168.1.20:41235", true, "已连接 192.168.1.20:41235，手机会出现在设备列表中。"},
      {"192.168.1.20:41235", "already connected to 192.168.1.20:41235", true, "已经连接着 192.168.1.20:41235。"},
      {"192.168.1.21:41235",
       "* daemon not running; starting now at tcp:5037\n* daemon started successfully\nconnected to 192.168.1.21:41235",
       true, "已连接 192.168.1.21:41235，手机会出现在设备列表中。"},
      {"192.168.1.20:5555", "failed to connect to '192.168.1.20:5555': Connection refused", false,
       "手机拒绝了连接（192.168.1.20:5555）：请确认手机上的“无线调试”已打开，端口与手机显示的一致。"},
      {"192.168.1.99:5555", "failed to connect to '192.168.1.99:5555': No route to host", false,
       "找不到手机：请确认手机和电脑在同一网络（192.168.1.99:5555）。（adb：failed to connect to '192.168.1.99:5555': "
       "No route to host）"},
      {"10.0.0.8:5555", "failed to connect to '10.0.0.8:5555': Connection timed out", false,
       "找不到手机：请确认手机和电脑在同一网络（10.0.0.8:5555）。（adb：failed to connect to '10.0.0.8:5555': "
       "Connection timed out）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Scene scene;
    scene.fake.On("adb", std::string("connect ") + c.address, Out(std::string(c.answer) + "\n"));
    const WirelessOutcome outcome = scene.Flow().Connect(c.address, {});
    EXPECT_EQ(scene.CallLines(), std::vector<std::string>{std::string("adb connect ") + c.address});
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.texts, std::vector<std::string>{c.text});
    EXPECT_EQ(scene.remembered.size(), c.ok ? 1u : 0u);
  }
}

}  // namespace
}  // namespace droplet
