/*
 * Answers tool commands from an ordered list of rules and records what it was asked. RunBytes and
 * RunFed both end in Run, which joins the command into one line, records it and takes the first
 * rule whose pattern fits. One mutex guards rules and records, and the readers return copies. It
 * is not recursive, so a method that calls another locking one must not hold it at that moment.
 */
#include "tests/support/scripted_tools.h"

namespace droplet::test {
namespace {

// Parts are not quoted: {"adb", "a b"} and {"adb", "a", "b"} both give "adb a b", so a pattern
// cannot tell them apart.
std::string LineOf(const std::vector<std::string>& call) {
  std::string line;
  for (const std::string& part : call) line += (line.empty() ? "" : " ") + part;
  return line;
}

// Each '*' stands for any run of characters; the rest must stand in the line in its order.
bool Matches(std::string_view pattern, std::string_view line) {
  const std::size_t star = pattern.find('*');
  if (star == std::string_view::npos) return line == pattern;
  if (!line.starts_with(pattern.substr(0, star))) return false;
  std::size_t at = star;
  pattern.remove_prefix(star + 1);
  for (std::size_t next = pattern.find('*'); next != std::string_view::npos; next = pattern.find('*')) {
    // Taking the earliest place for each middle piece leaves the most room for those after it.
    at = line.find(pattern.substr(0, next), at);
    if (at == std::string_view::npos) return false;
    at += next;
    pattern.remove_prefix(next + 1);
  }
  // The size check keeps the tail from reusing characters already matched: "ab*ba" does not match
  // "aba", as 3 < 2 + 2, though the line ends with "ba".
  return line.size() >= at + pattern.size() && line.ends_with(pattern);
}

}  // namespace

ScriptedTools& ScriptedTools::On(std::string pattern, std::string text, int exitCode) {
  Capture answer{std::move(text)};
  answer.exit = {ExitState::Exited, exitCode};
  std::lock_guard lock(mutex_);
  rules_.push_back({std::move(pattern), std::move(answer)});
  return *this;
}

ScriptedTools& ScriptedTools::Once(std::string pattern, std::string text, int exitCode) {
  On(std::move(pattern), std::move(text), exitCode);
  std::lock_guard lock(mutex_);
  rules_.back().once = true;
  return *this;
}

ScriptedTools& ScriptedTools::Missing(std::string pattern) {
  return NotStarted(std::move(pattern), StartResult::ToolNotFound);
}

ScriptedTools& ScriptedTools::NotStarted(std::string pattern, StartResult start) {
  std::lock_guard lock(mutex_);
  rules_.push_back({std::move(pattern), Capture{"", start}});
  return *this;
}

std::vector<std::vector<std::string>> ScriptedTools::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> ScriptedTools::FedBytes() const {
  std::lock_guard lock(mutex_);
  return fedBytes_;
}

std::vector<std::string> ScriptedTools::CallLines() const {
  std::vector<std::string> lines;
  for (const auto& call : Calls()) lines.push_back(LineOf(call));
  return lines;
}

Capture ScriptedTools::Run(const ToolCommand& command, CaptureBound, CodePage, const CaptureStop& stop) {
  std::vector<std::string> call = {command.tool};
  call.insert(call.end(), command.args.begin(), command.args.end());
  const std::string line = LineOf(call);
  std::lock_guard lock(mutex_);
  // Comes before the record and the rules: a command told to leave is not in Calls() and uses up
  // no Once rule.
  if (stop.leave.stop_requested()) return Capture{"", StartResult::Started, false, {}, false, false, true};
  calls_.push_back(std::move(call));
  for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
    if (!Matches(rule->pattern, line)) continue;
    // Copied first, since erasing the rule destroys its answer and invalidates the iterator.
    Capture answer = rule->answer;
    if (rule->once) rules_.erase(rule);
    return answer;
  }
  Capture silent;
  silent.exit = {ExitState::Exited, 0};
  return silent;
}

Capture ScriptedTools::RunBytes(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop) {
  return Run(command, bound, CodePage::Utf8, stop);
}

}  // namespace droplet::test

namespace droplet::test {

Capture ScriptedTools::RunFed(const ToolCommand& command, const InputFeed& feed, CaptureBound bound, CodePage codePage,
                              const CaptureStop& stop) {
  if (feed.bytes) {
    // Records the whole feed, even if a stop cuts it short below. The lock must end with this
    // block, because Run takes it again.
    std::lock_guard lock(mutex_);
    fedBytes_.emplace_back(*feed.bytes);
  }
  // The feed is given in chunks, as the process runner gives it; a stop takes the next.
  std::uint64_t given = 0;
  while (given < feed.size && !stop.end.stop_requested() && !stop.leave.stop_requested()) {
    // The last chunk is clipped: a feed of two and a half chunks reports 1, 2 and then 2.5 chunks.
    // An empty feed reports nothing.
    given = std::min<std::uint64_t>(feed.size, given + kFeedChunkSize);
    if (feed.progress) feed.progress(given);
  }
  Capture capture = Run(command, bound, codePage, stop);
  capture.fed = given;
  // On an end request, Run has still recorded the command and may have used a Once rule, but its
  // answer is discarded here. A stop after the last chunk does not get here, as `given` equals the
  // size.
  if (given < feed.size && !capture.left) {
    capture.text.clear();
    capture.stopped = stop.end.stop_requested();
    capture.exit = {ExitState::Ended};
    capture.left = stop.leave.stop_requested();
  }
  return capture;
}

}  // namespace droplet::test
