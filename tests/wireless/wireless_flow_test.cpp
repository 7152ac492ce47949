// The wireless steps over scripted adb answers (as adb 34 prints them): which commands run, in
// which order, what is said, what is remembered, and that the secret stays out of every sentence.
#include <gtest/gtest.h>

#include "tests/support/scripted_tools.h"
#include "wireless/wireless_flow.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

using test::ScriptedTools;

// Both version texts share the first line, 1.0.41, so only the "Version" line tells the two adbs
// apart. Its whole value, suffix included, comes back in the refusal for an adb too old, as
// "29.0.6-debian".
constexpr const char* kAdb34 = "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\n";
constexpr const char* kAdb29 = "Android Debug Bridge version 1.0.41\nVersion 29.0.6-debian\n";
const PairingInvitation kInvitation{"droplet-Abc123", "S3cretPw0rd"};

// The other person's phone pairs too, under its own name; ours appears on the second poll.
constexpr const char* kStrangerOnly =
    "List of discovered mdns services\n"
    "droplet-Other9\t_adb-tls-pairing._tcp.\t192.168.1.77:40001\n";
constexpr const char* kBothPairing =
    "List of discovered mdns services\n"
    "droplet-Other9\t_adb-tls-pairing._tcp.\t192.168.1.77:40001\n"
    "droplet-Abc123\t_adb-tls-pairing._tcp.\t192.168.1.20:37099\n";
constexpr const char* kConnectServices =
    "List of discovered mdns services\n"
    "adb-R58M999-ZzZzZz\t_adb-tls-connect._tcp.\t192.168.1.77:41000\n"
    "adb-R58M123-AbCdEf\t_adb-tls-connect._tcp.\t192.168.1.20:41235\n";

// One test's flow with its surroundings: scripted adb answers on one side, and records of what the
// hooks were given on the other. The hooks hold a pointer to the Scene, so it must outlive a flow
// it made and must not be moved while that flow is in use.
struct Scene {
  // Shared with the flow, so that a test can still read the recorded calls and input after the
  // flow, often a temporary, is gone.
  std::shared_ptr<ScriptedTools> tools = std::make_shared<ScriptedTools>();
  std::vector<NetworkAddress> remembered;
  std::vector<std::string> reported;
  int pauses = 0;

  WirelessFlow Flow() {
    WirelessFlowHooks hooks;
    // Counts the wait instead of sleeping, so polling tests take no real time. The result says
    // whether to go on: false once a stop was requested.
    hooks.pause = [this](std::chrono::milliseconds, const std::stop_token& stop) {
      ++pauses;
      return !stop.stop_requested();
    };
    // An empty string means the address was remembered. Other text is a problem that the flow
    // tells the user, as the last test shows.
    hooks.remember = [this](const NetworkAddress& address) {
      remembered.push_back(address);
      return std::string();
    };
    hooks.report = [this](const std::string& text) { reported.push_back(text); };
    return WirelessFlow(tools, CodePage::Utf8, hooks);
  }
};

// Looks for the secret anywhere inside a sentence, not just as a whole one. It sees only the
// outcome's texts; the QR test also checks that the reported sentences equal these, which covers
// the report hook.
void ExpectSecretKept(const WirelessOutcome& outcome, const std::string& secret) {
  for (const std::string& text : outcome.texts) EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

// The three listings are served in turn: the stranger alone, then both phones, then the connect
// services from the standing answer once the two single ones are used up. "adb pair *" would
// answer for the stranger's address as well, so it is the exact list of calls that proves who was
// paired.
TEST(WirelessFlow, QrPairsOnlyTheInvitedPhoneThenConnectsToItsConnectService) {
  Scene run;
  run.tools->On("adb version", kAdb34)
      .Once("adb mdns services", kStrangerOnly)
      .Once("adb mdns services", kBothPairing)
      .On("adb pair *", "Successfully paired to 192.168.1.20:37099 [guid=adb-R58M123-AbCdEf]")
      .On("adb mdns services", kConnectServices)
      .On("adb connect *", "connected to 192.168.1.20:41235");
  const WirelessOutcome outcome = run.Flow().PairByQr(kInvitation, {});

  EXPECT_EQ(run.tools->CallLines(),
            (std::vector<std::string>{"adb version", "adb mdns services", "adb mdns services",
                                      "adb pair 192.168.1.20:37099", "adb mdns services",
                                      "adb connect 192.168.1.20:41235"}));
  EXPECT_EQ(run.tools->FedBytes(), std::vector<std::string>{"S3cretPw0rd\n"});  // the password on adb's input
  EXPECT_TRUE(outcome.ok);
  // The connect service's port, not 37099, which served only for pairing; the same address is what
  // gets remembered for next time.
  EXPECT_EQ(outcome.connected, (NetworkAddress{"192.168.1.20", 41235}));
  EXPECT_EQ(run.remembered, (std::vector<NetworkAddress>{{"192.168.1.20", 41235}}));
  // What was reported along the way and what the outcome holds must be the same sentences in the
  // same order.
  EXPECT_EQ(run.reported, outcome.texts);
  EXPECT_EQ(outcome.texts.back(), "已连接 192.168.1.20:41235，手机会出现在设备列表中。");
  // One wait, between the first poll and the second. The connect service is in the first listing
  // after pairing, so no further wait is needed.
  EXPECT_EQ(run.pauses, 1);
  ExpectSecretKept(outcome, kInvitation.password);
}

TEST(WirelessFlow, QrGivesUpAfterItsBoundWhenOnlyAStrangerPairs) {
  Scene run;
  run.tools->On("adb version", kAdb34).On("adb mdns services", kStrangerOnly);
  const WirelessOutcome outcome = run.Flow().PairByQr(kInvitation, {});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.texts.back(), wireless_texts::kPhoneNotSeen);
  // One "adb version" plus kQrPolls listings: the wait is bounded by the number of polls, not by a
  // clock, so it ends here although the pause does not sleep.
  EXPECT_EQ(run.tools->CallLines().size(), 1u + kQrPolls);
  for (const std::string& line : run.tools->CallLines()) EXPECT_FALSE(line.starts_with("adb pair")) << line;
}

TEST(WirelessFlow, AStopEndsTheWaitAtOnce) {
  Scene run;
  run.tools->On("adb version", kAdb34).On("adb mdns services", kStrangerOnly);
  std::stop_source stop;
  WirelessFlowHooks hooks;
  // The stop arrives in the middle of the first wait, after one listing has shown only the
  // stranger.
  hooks.pause = [&](std::chrono::milliseconds, const std::stop_token&) {
    stop.request_stop();  // the user pressed 取消 while the flow waited
    return false;
  };
  const WirelessOutcome outcome = WirelessFlow(run.tools, CodePage::Utf8, hooks).PairByQr(kInvitation, stop.get_token());
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.texts.back(), wireless_texts::kStopped);
  // The version check and that single listing. A third call would mean the flow polled again after
  // its pause returned false.
  EXPECT_EQ(run.tools->CallLines().size(), 2u);
}

TEST(WirelessFlow, DefaultPauseReturnsAsSoonAsStopped) {
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(DefaultWirelessFlowHooks().pause(std::chrono::hours(1), stop.get_token()));
}

TEST(WirelessFlow, AdbTooOldRefusesPairingButStillConnectsByAddress) {
  Scene run;
  run.tools->On("adb version", kAdb29).On("adb connect *", "connected to 192.168.1.20:5555");
  // One flow serves all three steps, so a refused pairing must leave it usable for connecting.
  WirelessFlow flow = run.Flow();
  const WirelessOutcome qr = flow.PairByQr(kInvitation, {});
  const WirelessOutcome code = flow.PairByCode("192.168.1.20", "37099", "123456", {});
  for (const WirelessOutcome& refused : {qr, code}) {
    EXPECT_FALSE(refused.ok);
    // The whole list is compared: the refusal is the only sentence, and it names the version
    // found.
    EXPECT_EQ(refused.texts, std::vector<std::string>{wireless_texts::AdbTooOldText("29.0.6-debian")});
  }
  const WirelessOutcome connected = flow.Connect("192.168.1.20", {});
  EXPECT_TRUE(connected.ok);
  // Each pairing attempt asks for the version again and stops there, while connecting asks for
  // none. The address was given without a port, so 5555 was filled in.
  EXPECT_EQ(run.tools->CallLines(),
            (std::vector<std::string>{"adb version", "adb version", "adb connect 192.168.1.20:5555"}));
}

// Covers typed pairing from input check to connection. The row without a connect service lists
// services five times before giving up; its pairing succeeded, yet ok is false and
// needsConnectPort is true, because the user still has to give a port.
TEST(WirelessFlow, PairingCode) {
  const struct {
    const char* name;
    const char* address;
    const char* port;
    const char* code;
    const char* pairAnswer;   // nullptr: adb pair must not run
    const char* mdns;         // the listing after pairing
    std::vector<std::string> calls;  // after "adb version"
    const char* lastText;
    bool ok;
    bool needsPort;
  } cases[] = {
      {"connect service by guid", "192.168.1.20", "37099", "482913",
       "Successfully paired to 192.168.1.20:37099 [guid=adb-R58M123-AbCdEf]", kConnectServices,
       {"adb pair 192.168.1.20:37099", "adb mdns services", "adb connect 192.168.1.20:41235"},
       "已连接 192.168.1.20:41235，手机会出现在设备列表中。", true, false},
      {"connect service on the same host, no guid", "192.168.1.20:37099", "", "482913",
       "Successfully paired to 192.168.1.20:37099", kConnectServices,
       {"adb pair 192.168.1.20:37099", "adb mdns services", "adb connect 192.168.1.20:41235"},
       "已连接 192.168.1.20:41235，手机会出现在设备列表中。", true, false},
      {"no connect service: the user gives the port", "192.168.1.30", "37099", "482913",
       "Successfully paired to 192.168.1.30:37099", "List of discovered mdns services\n",
       {"adb pair 192.168.1.30:37099", "adb mdns services", "adb mdns services", "adb mdns services",
        "adb mdns services", "adb mdns services"},
       wireless_texts::kAskConnectPort, false, true},
      {"wrong code", "192.168.1.20", "37099", "000000", "Failed: Wrong password or connection was dropped.", "",
       {"adb pair 192.168.1.20:37099"}, "配对码错误或已过期，请在手机上重新打开配对窗口。", false, false},
      {"five digits", "192.168.1.20", "37099", "12345", nullptr, "", {}, wireless_texts::kBadCode, false, false},
      {"code with an option", "192.168.1.20", "37099", "--help", nullptr, "", {}, wireless_texts::kBadCode, false,
       false},
      {"no port", "192.168.1.20", "", "482913", nullptr, "", {}, wireless_texts::kBadAddress, false, false},
      {"address is an option", "-s", "37099", "482913", nullptr, "", {}, wireless_texts::kBadAddress, false, false},
      {"port out of range", "192.168.1.20", "70000", "482913", nullptr, "", {}, wireless_texts::kBadAddress, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene run;
    // These answers are scripted for every row, even those that must not get so far; a needless
    // command then shows up as an extra entry in the calls.
    run.tools->On("adb version", kAdb34).On("adb mdns services", c.mdns).On("adb connect *", "connected to 192.168.1.20:41235");
    if (c.pairAnswer) run.tools->On("adb pair *", c.pairAnswer);
    const WirelessOutcome outcome = run.Flow().PairByCode(c.address, c.port, c.code, {});
    std::vector<std::string> calls = c.calls;
    // Rows that must not pair expect no command at all, not even "adb version": a code such as
    // 12345 or a port such as 70000 is refused before adb is started.
    if (c.pairAnswer) calls.insert(calls.begin(), "adb version");
    EXPECT_EQ(run.tools->CallLines(), calls);
    // The code reaches adb on its input only, with the line feed that ends adb's read.
    EXPECT_EQ(run.tools->FedBytes(), c.pairAnswer ? std::vector<std::string>{std::string(c.code) + "\n"}
                                                  : std::vector<std::string>{});
    // An assertion that ends the test, since back() on an empty list below would be undefined.
    ASSERT_FALSE(outcome.texts.empty());
    EXPECT_EQ(outcome.texts.back(), c.lastText);
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.needsConnectPort, c.needsPort);
    // Refused codes count too: the sentence about a bad code must not repeat what was typed.
    ExpectSecretKept(outcome, c.code);
  }
}

TEST(WirelessFlow, ConnectAndDisconnectByAddress) {
  const struct {
    const char* address;
    const char* answer;   // nullptr: adb must not run
    const char* call;
    bool ok;
    const char* text;
  } cases[] = {
      {"192.168.1.20", "connected to 192.168.1.20:5555", "adb connect 192.168.1.20:5555", true,
       "已连接 192.168.1.20:5555，手机会出现在设备列表中。"},
      {"192.168.1.20:41235", "already connected to 192.168.1.20:41235", "adb connect 192.168.1.20:41235", true,
       "已经连接着 192.168.1.20:41235。"},
      {"phone.local:5555", "failed to connect to 'phone.local:5555': Connection refused", "adb connect phone.local:5555",
       false, "手机拒绝了连接（phone.local:5555）：请确认手机上的“无线调试”已打开，端口与手机显示的一致。"},
      {"192.168.1.99", "failed to connect to '192.168.1.99:5555': No route to host", "adb connect 192.168.1.99:5555",
       false, "找不到手机：请确认手机和电脑在同一网络（192.168.1.99:5555）。（adb：failed to connect to "
              "'192.168.1.99:5555': No route to host）"},
      {"--help", nullptr, "", false, wireless_texts::kBadConnectAddress},
      {"1.2.3.4:5555 -s x", nullptr, "", false, wireless_texts::kBadConnectAddress},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    Scene run;
    if (c.answer) run.tools->On("adb connect *", c.answer);
    const WirelessOutcome outcome = run.Flow().Connect(c.address, {});
    // The full list again, so an extra version check or a retry after a failed connection would
    // fail the row.
    EXPECT_EQ(run.tools->CallLines(), c.answer ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(outcome.texts, std::vector<std::string>{c.text});
    // "already connected" counts as success and is remembered as well; a failed or refused address
    // leaves no record.
    EXPECT_EQ(run.remembered.size(), c.ok ? 1u : 0u);
  }

  Scene run;
  run.tools->On("adb disconnect 192.168.1.20:5555", "disconnected 192.168.1.20:5555")
      .On("adb disconnect *", "error: no such device '192.168.1.21:5555'");
  EXPECT_EQ(run.Flow().Disconnect("192.168.1.20", {}).texts.back(), "已断开 192.168.1.20:5555。");
  const WirelessOutcome notThere = run.Flow().Disconnect("192.168.1.21:5555", {});
  // Disconnecting an address adb does not hold is a failure, not a silent success, and adb's own
  // line is quoted in the sentence.
  EXPECT_FALSE(notThere.ok);
  EXPECT_EQ(notThere.texts.back(),
            "没有断开 192.168.1.21:5555：adb 没有连接着这个地址。（adb：error: no such device '192.168.1.21:5555'）");
}

TEST(WirelessFlow, ARememberingProblemIsSaidAfterTheConnection) {
  Scene run;
  run.tools->On("adb connect *", "connected to 192.168.1.20:5555");
  WirelessFlowHooks hooks;
  // Stands for a record that could not be written: the returned text is the reason, which the flow
  // puts in brackets at the end of its own sentence.
  hooks.remember = [](const NetworkAddress&) { return std::string("网络设备记录不是普通文件（可能是链接），已忽略"); };
  const WirelessOutcome outcome = WirelessFlow(run.tools, CodePage::Utf8, hooks).Connect("192.168.1.20", {});
  // The phone is connected all the same, so the problem adds a last sentence without turning the
  // outcome into a failure.
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.texts.back(),
            "已连接，但没能记住这个地址，下次需要重新填写（网络设备记录不是普通文件（可能是链接），已忽略）。");
}

}  // namespace
}  // namespace droplet
