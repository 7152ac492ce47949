/*
 * Runs adb commands one after another and turns each captured answer into sentences and flags in a
 * single WirelessOutcome, which the private helpers fill by reference. Both pairing routes pass
 * the adb version check, meet in Pair, go on to ConnectAfterPairing and end in ConnectTo, where
 * Connect enters directly. Once a command returns, the stop token is asked before the result is
 * judged, so a cancelled run is reported as cancelled and not as a failure of adb or the phone.
 */
#include "wireless/wireless_flow.h"

#include <condition_variable>
#include <mutex>

#include "tools/tool_commands.h"
#include "wireless/mdns_services.h"
#include "wireless/remembered_devices.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

// The predicate is constantly false, so a spurious wake-up goes back to waiting: only the elapsed
// delay or a stop request ends the wait. The mutex guards no data; the condition variable merely
// needs a lock.
bool PauseUnlessStopped(std::chrono::milliseconds delay, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, stop, delay, [] { return false; });
  return !stop.stop_requested();
}

std::string RememberInUserFile(const NetworkAddress& address) {
  RememberedDevices devices = LoadRememberedDevices();
  // A file that is not ours (or a link) is left as it is rather than written over.
  if (!devices.problem.empty()) return devices.problem;
  // A non-empty result from either path is the reason that ConnectTo passes on to the user.
  return SaveRememberedDevices(WithConnected(std::move(devices.addresses), address));
}

}  // namespace

WirelessFlowHooks DefaultWirelessFlowHooks() { return {PauseUnlessStopped, RememberInUserFile, {}}; }

// `tools` must not be null, as the commands go through it without a check. Of the hooks, only
// `pause` gets a fallback here; `remember` and `report` may stay empty because they are tested
// before each call, and calling an empty std::function throws.
WirelessFlow::WirelessFlow(std::shared_ptr<ToolRunner> tools, CodePage codePage, WirelessFlowHooks hooks,
                           WirelessBounds bounds)
    : tools_(std::move(tools)), codePage_(codePage), hooks_(std::move(hooks)), bounds_(bounds) {
  if (!hooks_.pause) hooks_.pause = PauseUnlessStopped;
}

void WirelessFlow::Say(WirelessOutcome& outcome, std::string text) const {
  // The report comes first because the next line moves the text away.
  if (hooks_.report) hooks_.report(text);
  outcome.texts.push_back(std::move(text));
}

// Records the cancellation as well as detecting it, so a caller must return once this is true;
// asking again would add the "cancelled" sentence a second time.
bool WirelessFlow::Stopped(WirelessOutcome& outcome, const std::stop_token& stop) const {
  if (!stop.stop_requested()) return false;
  outcome.ok = false;
  outcome.stopped = true;
  Say(outcome, wireless_texts::kStopped);
  return true;
}

AdbCheck WirelessFlow::CheckAdb(const std::stop_token& stop) {
  const Capture capture = tools_->Run(AdbVersionCommand(), bounds_.version, codePage_, CaptureStop(stop));
  AdbCheck check;
  // Only the start is checked, not the exit code: output without a readable version ends up as
  // "too old", with an empty version text. A version such as 29.0.6 has major 29, below 30, and is
  // refused with that text shown.
  check.started = capture.start == StartResult::Started;
  if (!check.started) {
    check.text = wireless_texts::kAdbNotStarted;
    return check;
  }
  check.version = ParseAdbVersion(capture.text);
  check.canPair = CanPair(check.version);
  if (!check.canPair) check.text = wireless_texts::AdbTooOldText(check.version ? check.version->text : "");
  return check;
}

// True means the pairing must end here, with the reason already said.
bool WirelessFlow::Refused(WirelessOutcome& outcome, const std::stop_token& stop) {
  const AdbCheck check = CheckAdb(stop);
  // Asked before `canPair`, since a version command cut short may have printed no version and
  // would be taken for an old adb.
  if (Stopped(outcome, stop)) return true;
  if (check.canPair) return false;
  Say(outcome, check.text);
  return true;
}

std::optional<std::string> WirelessFlow::MdnsListing(WirelessOutcome& outcome, const std::stop_token& stop) {
  const Capture capture = tools_->Run(MdnsServicesCommand(), bounds_.mdns, codePage_, CaptureStop(stop));
  if (capture.start != StartResult::Started) {
    Say(outcome, wireless_texts::kAdbNotStarted);
    return std::nullopt;
  }
  // No sentence here: both callers ask Stopped right after this returns, and that says the run was
  // cancelled.
  if (capture.stopped || capture.left) return std::nullopt;
  if (capture.timedOut || capture.exit.state != ExitState::Exited || capture.exit.code != 0) {
    Say(outcome, wireless_texts::kMdnsFailed);
    return std::nullopt;
  }
  return capture.text;
}

void WirelessFlow::ConnectTo(WirelessOutcome& outcome, const NetworkAddress& address, const std::stop_token& stop) {
  const Capture capture = tools_->Run(ConnectCommand(AddressText(address)), bounds_.connect, codePage_, CaptureStop(stop));
  if (Stopped(outcome, stop)) return;
  const ConnectAnswer answer = JudgeConnect(capture);
  Say(outcome, wireless_texts::ConnectText(answer, address));
  // An existing connection counts as success too, so it is remembered like a new one.
  outcome.ok = answer.result == ConnectResult::Connected || answer.result == ConnectResult::AlreadyConnected;
  if (!outcome.ok) return;
  outcome.connected = address;
  if (!hooks_.remember) return;
  // Runs only after a successful connection. A failure to keep the address adds a sentence but
  // leaves `ok` true, as the phone is connected all the same.
  const std::string problem = hooks_.remember(address);
  if (!problem.empty()) Say(outcome, wireless_texts::NotRememberedText(problem));
}

void WirelessFlow::ConnectAfterPairing(WirelessOutcome& outcome, const std::string& guid, const std::string& host,
                                       int polls, const std::stop_token& stop) {
  for (int poll = 0; poll < polls; ++poll) {
    // The first look is immediate; 5 polls thus mean 4 pauses, about 4 seconds plus the time adb
    // takes. A pause cut short leaves the loop, and the Stopped check below it reports the
    // cancellation.
    if (poll > 0 && !hooks_.pause(kMdnsPollDelay, stop)) break;
    const std::optional<std::string> listing = MdnsListing(outcome, stop);
    if (Stopped(outcome, stop)) return;
    // A failed listing is not retried. The phone is paired already, so the flow falls through to
    // asking the user for the port.
    if (!listing) break;
    if (const auto service = ConnectServiceOf(ParseMdnsServices(*listing), guid, host)) {
      ConnectTo(outcome, service->address, stop);
      return;
    }
  }
  if (Stopped(outcome, stop)) return;
  // Paired without a connection is not `ok`; `needsConnectPort` is what tells this case from a
  // failed pairing.
  outcome.ok = false;
  outcome.needsConnectPort = true;
  Say(outcome, wireless_texts::kAskConnectPort);
}

void WirelessFlow::Pair(WirelessOutcome& outcome, const NetworkAddress& at, const std::string& password,
                        const std::stop_token& stop) {
  // Kept in a local that outlives the whole RunFed call, so the bytes are there for as long as adb
  // may read them.
  const std::string input = PairingCodeInput(password);
  const Capture capture =
      tools_->RunFed(PairCommand(AddressText(at)), BytesFeed(input), bounds_.pair, codePage_, CaptureStop(stop));
  if (Stopped(outcome, stop)) return;
  const PairAnswer answer = JudgePair(capture);
  Say(outcome, wireless_texts::PairText(answer, at));
  // Any other result leaves `ok` false, and its sentence has been said.
  if (answer.result != PairResult::Paired) return;
  ConnectAfterPairing(outcome, answer.guid, at.host, kConnectServicePolls, stop);
}

WirelessOutcome WirelessFlow::PairByQr(const PairingInvitation& invitation, const std::stop_token& stop) {
  WirelessOutcome outcome;
  if (Refused(outcome, stop)) return outcome;
  Say(outcome, wireless_texts::kWaitingForPhone);
  for (int poll = 0; poll < kQrPolls; ++poll) {
    if (poll > 0 && !hooks_.pause(kMdnsPollDelay, stop)) break;
    const std::optional<std::string> listing = MdnsListing(outcome, stop);
    if (Stopped(outcome, stop)) return outcome;
    // MdnsListing has said why it failed. Unlike after pairing, there is no address to fall back
    // on, so the flow ends.
    if (!listing) return outcome;
    // Matched by the invitation's name, so another phone that is offering to pair at the same time
    // is passed over.
    if (const auto service = PairingServiceNamed(ParseMdnsServices(*listing), invitation.name)) {
      Pair(outcome, service->address, invitation.password, stop);
      return outcome;
    }
  }
  if (Stopped(outcome, stop)) return outcome;
  Say(outcome, wireless_texts::kPhoneNotSeen);
  return outcome;
}

WirelessOutcome WirelessFlow::PairByCode(std::string_view address, std::string_view port, std::string_view code,
                                         const std::stop_token& stop) {
  WirelessOutcome outcome;
  const std::string text = port.empty() ? std::string(address) : std::string(address) + ":" + std::string(port);
  // The pairing port is always the phone's own: no default.
  const std::optional<NetworkAddress> at = ParseNetworkAddress(text, std::nullopt);
  if (!at) {
    Say(outcome, wireless_texts::kBadAddress);
    return outcome;
  }
  if (!IsPairingCode(code)) {
    Say(outcome, wireless_texts::kBadCode);
    return outcome;
  }
  if (Refused(outcome, stop)) return outcome;
  Pair(outcome, *at, std::string(code), stop);
  return outcome;
}

std::optional<NetworkAddress> WirelessFlow::TypedAddress(WirelessOutcome& outcome, std::string_view address) const {
  std::optional<NetworkAddress> at = ParseNetworkAddress(address, kTcpipPort);
  if (!at) Say(outcome, wireless_texts::kBadConnectAddress);
  return at;
}

WirelessOutcome WirelessFlow::Connect(std::string_view address, const std::stop_token& stop) {
  WirelessOutcome outcome;
  // No version check here: connecting by address also works with an adb too old to pair.
  if (const auto at = TypedAddress(outcome, address)) ConnectTo(outcome, *at, stop);
  return outcome;
}

WirelessOutcome WirelessFlow::Disconnect(std::string_view address, const std::stop_token& stop) {
  WirelessOutcome outcome;
  const std::optional<NetworkAddress> at = TypedAddress(outcome, address);
  if (!at) return outcome;
  const Capture capture = tools_->Run(DisconnectCommand(AddressText(*at)), bounds_.connect, codePage_, CaptureStop(stop));
  if (Stopped(outcome, stop)) return outcome;
  if (capture.start != StartResult::Started) {
    Say(outcome, wireless_texts::kAdbNotStarted);
    return outcome;
  }
  const std::string answer = AnswerText(capture.text);
  // AnswerText has removed the server's start-up notes, which would otherwise stand before this
  // word and make a successful disconnect look like a failure. A timeout needs no case of its own:
  // without this opening the result is not `ok`.
  outcome.ok = answer.starts_with("disconnected ");
  Say(outcome, wireless_texts::DisconnectText(outcome.ok, *at, outcome.ok ? "" : answer));
  return outcome;
}

}  // namespace droplet
