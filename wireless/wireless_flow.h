#pragma once
// The steps of reaching a phone over the network, without a window: pairing by QR code (wait for
// the invited phone to announce itself, pair, connect), pairing by code (pair, then connect),
// connecting by address and disconnecting. Each step's outcome is a sentence (wireless_texts).
// Every wait has an end and gives way to the stop token. The password or code is given to adb
// alone, on its standard input: it is never part of a command line, a text, a log line or a file.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"
#include "tools/tool_runner.h"
#include "wireless/network_address.h"
#include "wireless/pairing_invitation.h"
#include "wireless/wireless_answers.h"

namespace droplet {

// How often and how long the QR pairing looks for the invited phone (about two minutes), and for
// its connect service once paired.
inline constexpr std::chrono::milliseconds kMdnsPollDelay{1000};
inline constexpr int kQrPolls = 120;
inline constexpr int kConnectServicePolls = 5;

struct WirelessOutcome {
  bool ok = false;
  std::vector<std::string> texts;            // each step's sentence, in order
  std::optional<NetworkAddress> connected;   // the address adb is connected to now
  bool needsConnectPort = false;             // paired, but the phone's connect port is the user's to give
  bool stopped = false;
};

struct AdbCheck {
  std::optional<AdbVersion> version;
  bool started = false;
  bool canPair = false;
  std::string text;  // empty when pairing is possible, else why not
};

struct WirelessFlowHooks {
  // Waits `delay` unless `stop` is requested first; false when it was.
  std::function<bool(std::chrono::milliseconds, const std::stop_token&)> pause;
  // Keeps an address that connected (RememberedDevices); empty when kept, else why not.
  std::function<std::string(const NetworkAddress&)> remember;
  // Each sentence as it is said, from the thread that runs the flow.
  std::function<void(const std::string&)> report;
};

// How long each adb command may take: pairing waits for the phone's answer, the others are quick.
struct WirelessBounds {
  std::chrono::milliseconds version{10000};
  std::chrono::milliseconds mdns{10000};
  std::chrono::milliseconds pair{30000};
  std::chrono::milliseconds connect{30000};
};

// The hooks for the program: a real wait, the user's remembered-devices file, no report.
WirelessFlowHooks DefaultWirelessFlowHooks();

class WirelessFlow {
 public:
  WirelessFlow(std::shared_ptr<ToolRunner> tools, CodePage codePage, WirelessFlowHooks hooks,
               WirelessBounds bounds = {});

  // `adb version` and whether it can pair.
  AdbCheck CheckAdb(const std::stop_token& stop);
  // Waits for the phone that scanned `invitation`'s QR code, pairs with it and connects.
  WirelessOutcome PairByQr(const PairingInvitation& invitation, const std::stop_token& stop);
  // `address` "HOST" or "HOST:PORT"; `port` may be empty when `address` has one.
  WirelessOutcome PairByCode(std::string_view address, std::string_view port, std::string_view code,
                             const std::stop_token& stop);
  // "HOST[:PORT]", port 5555 when none is given.
  WirelessOutcome Connect(std::string_view address, const std::stop_token& stop);
  WirelessOutcome Disconnect(std::string_view address, const std::stop_token& stop);

 private:
  void Say(WirelessOutcome& outcome, std::string text) const;
  bool Refused(WirelessOutcome& outcome, const std::stop_token& stop);
  void Pair(WirelessOutcome& outcome, const NetworkAddress& at, const std::string& password,
            const std::stop_token& stop);
  void ConnectAfterPairing(WirelessOutcome& outcome, const std::string& guid, const std::string& host, int polls,
                           const std::stop_token& stop);
  void ConnectTo(WirelessOutcome& outcome, const NetworkAddress& address, const std::stop_token& stop);
  std::optional<std::string> MdnsListing(WirelessOutcome& outcome, const std::stop_token& stop);
  bool Stopped(WirelessOutcome& outcome, const std::stop_token& stop) const;
  // A "HOST[:PORT]" the user typed (port 5555 by default); nothing, and the sentence said, when invalid.
  std::optional<NetworkAddress> TypedAddress(WirelessOutcome& outcome, std::string_view address) const;

  std::shared_ptr<ToolRunner> tools_;
  CodePage codePage_;
  WirelessFlowHooks hooks_;
  WirelessBounds bounds_;
};

}  // namespace droplet
