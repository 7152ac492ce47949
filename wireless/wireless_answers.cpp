/*
 * Judges what an adb command printed by looking for known phrases in it. JudgePair and
 * JudgeConnect first reduce the capture to its meaningful lines with AnswerText, then test from
 * the surest sign to the vaguest: not started, timed out, success, and the particular failures.
 * Text that matches nothing stays Other, with the answer kept for display or logging by the
 * caller. ParseAdbVersion works on its own, on the raw output.
 */
#include "wireless/wireless_answers.h"

#include <charconv>

namespace droplet {
namespace {

bool Has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool NotStarted(const Capture& capture) { return capture.start != StartResult::Started; }

bool SaysUnreachable(std::string_view text) {
  return Has(text, "No route to host") || Has(text, "Network is unreachable") || Has(text, "timed out") ||
         Has(text, "Unable to start pairing client") || Has(text, "unable to connect") ||
         Has(text, "Name or service not known") || Has(text, "No such host") || Has(text, "cannot resolve host");
}

}  // namespace

std::string AnswerText(std::string_view text) {
  std::string answer;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The answer can follow the prompt on the same line, so only the prompt is cut off, not the
    // line.
    if (line.starts_with(kPairingCodePrompt)) line.remove_prefix(kPairingCodePrompt.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    // Dropping the daemon notes also matters to JudgeConnect, which expects a success phrase at
    // the very start of the answer.
    if (line.empty() || line.starts_with("* daemon ")) continue;
    if (!answer.empty()) answer += '\n';
    answer += line;
  }
  return answer;
}

PairAnswer JudgePair(const Capture& capture) {
  PairAnswer answer{PairResult::Other, "", AnswerText(capture.text)};
  // A view into answer.text, which therefore must not change while the tests below run.
  const std::string_view text = answer.text;
  if (NotStarted(capture)) {
    answer.result = PairResult::NotStarted;
  } else if (capture.timedOut) {
    answer.result = PairResult::TimedOut;
  } else if (Has(text, "Successfully paired to ")) {
    answer.result = PairResult::Paired;
    const std::size_t start = text.find("[guid=");
    // A missing "[guid=" passes npos on to `end`, and the guid stays empty although the pairing
    // succeeded. In "[guid=adb-1]" the bracket closes 11 past `start`; minus the 6 of the prefix,
    // that leaves the five characters "adb-1".
    const std::size_t end = start == std::string_view::npos ? start : text.find(']', start);
    if (end != std::string_view::npos) answer.guid = std::string(text.substr(start + 6, end - start - 6));
  } else if (Has(text, "Wrong password") || Has(text, "wrong password")) {
    answer.result = PairResult::WrongCode;
  } else if (SaysUnreachable(text) || Has(text, "Connection refused")) {
    answer.result = PairResult::Unreachable;
  } else if (Has(text, "protocol fault")) {
    answer.result = PairResult::NotAccepted;
  }
  return answer;
}

ConnectAnswer JudgeConnect(const Capture& capture) {
  ConnectAnswer answer{ConnectResult::Other, AnswerText(capture.text)};
  const std::string_view text = answer.text;
  if (NotStarted(capture)) {
    answer.result = ConnectResult::NotStarted;
  } else if (capture.timedOut) {
    answer.result = ConnectResult::TimedOut;
  } else if (text.starts_with("already connected to ")) {
    // Tested at the start of the text because "already connected to " also contains "connected to
    // ".
    answer.result = ConnectResult::AlreadyConnected;
  } else if (text.starts_with("connected to ")) {
    answer.result = ConnectResult::Connected;
  } else if (Has(text, "failed to authenticate")) {
    answer.result = ConnectResult::NotAllowed;
  } else if (Has(text, "Connection refused")) {
    // Has to come before the next branch: adb can report a refusal in a line that also says
    // "failed to connect", which would then count as Unreachable.
    answer.result = ConnectResult::Refused;
  } else if (SaysUnreachable(text) || Has(text, "failed to connect") || Has(text, "cannot connect")) {
    answer.result = ConnectResult::Unreachable;
  }
  return answer;
}

std::optional<AdbVersion> ParseAdbVersion(std::string_view output) {
  for (std::string_view rest = output; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The match is case-sensitive and at the line start, so a line such as "Android Debug Bridge
    // version 1.0.41" is passed over.
    if (!line.starts_with("Version ")) continue;
    const std::string_view number = line.substr(8);
    int major = 0;
    const auto [after, error] = std::from_chars(number.data(), number.data() + number.size(), major);
    // The first "Version " line decides; when no number follows, later lines are not tried. For
    // "Version 35.0.1" the parse stops at the dot with 35, while the whole "35.0.1" is kept as
    // text.
    if (error != std::errc() || after == number.data()) return std::nullopt;
    return AdbVersion{major, std::string(number)};
  }
  return std::nullopt;
}

}  // namespace droplet
