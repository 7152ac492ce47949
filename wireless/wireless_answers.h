#pragma once
// What adb's answers to the wireless commands mean: `adb pair`, `adb connect`, `adb disconnect`
// and `adb version`. adb ends with code 0 after most failures of these, so the text decides.
#include <optional>
#include <string>
#include <string_view>

#include "tools/command_runner.h"

namespace droplet {

// NotAccepted: adb 30 and later answer a pairing that the port refused, or whose code was wrong,
// with a protocol fault, which does not tell the two apart.
enum class PairResult { Paired, WrongCode, Unreachable, NotAccepted, TimedOut, NotStarted, Other };

struct PairAnswer {
  PairResult result = PairResult::Other;
  std::string guid;  // after "Paired": the phone's name in "[guid=...]", where adb gave one
  std::string text;  // what adb printed (AnswerText)
};

// What `adb pair HOST:PORT` prints before it reads the code from its input.
inline constexpr std::string_view kPairingCodePrompt = "Enter pairing code:";
// adb's answer without what it says besides: that question (before the answer, on its line) and
// its server's start-up notes ("* daemon not running; starting now at tcp:5037"), which come first when the
// command started the server. Its lines, trimmed, without empty ones.
std::string AnswerText(std::string_view text);

PairAnswer JudgePair(const Capture& capture);

enum class ConnectResult { Connected, AlreadyConnected, Refused, Unreachable, NotAllowed, TimedOut, NotStarted, Other };

struct ConnectAnswer {
  ConnectResult result = ConnectResult::Other;
  std::string text;  // what adb printed (AnswerText)
};

ConnectAnswer JudgeConnect(const Capture& capture);

// The version of adb's platform tools ("Version 34.0.5-debian" → 34, "34.0.5-debian"); nothing
// from an adb too old to print one.
struct AdbVersion {
  int major = 0;
  std::string text;
};
std::optional<AdbVersion> ParseAdbVersion(std::string_view output);

// Pairing came with adb 30.
inline constexpr int kFirstPairingAdb = 30;
inline bool CanPair(const std::optional<AdbVersion>& version) { return version && version->major >= kFirstPairingAdb; }

}  // namespace droplet
