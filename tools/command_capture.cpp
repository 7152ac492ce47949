// Starting a tool by name, and the two captures over it: every chunk goes through one local buffer;
// only the text grows.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "tools/command_runner.h"
#include "tools/string_rules.h"
#include "tools/tool_locator.h"
#include "tools/utf8_chunks.h"
#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

void TrimInPlace(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsWhitespace(text[end - 1])) --end;
  text.resize(end);
  std::size_t begin = 0;
  while (begin < end && IsWhitespace(text[begin])) ++begin;
  text.erase(0, begin);
}

// Drops the NUL bytes of a chunk in place (memchr first: most chunks have none).
std::string_view WithoutNuls(char* bytes, std::size_t count) {
  if (std::memchr(bytes, '\0', count) == nullptr) return {bytes, count};
  return {bytes, static_cast<std::size_t>(std::remove(bytes, bytes + count, '\0') - bytes)};
}

// Reads the command's output to its end (or to the bound, or to `limit` bytes) and hands each
// chunk, without its NUL bytes, to `take`.
template <typename Take>
Capture Run(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop, std::size_t limit, Take&& take) {
  Capture capture;
  if (stop.leave.stop_requested()) {
    capture.left = true;
    return capture;
  }
  StartedCommand started = StartCommand(command);
  capture.start = started.result;
  if (!started.output) return capture;
  CommandOutput& output = *started.output;

  std::optional<Clock::time_point> deadline;
  if (bound) deadline = Clock::now() + *bound;
  std::array<char, kCaptureBufferSize> buffer;
  std::size_t taken = 0;
  for (;;) {
    const auto [status, count] = output.Read(buffer, deadline, stop);
    if (status == CommandOutput::ReadStatus::End) break;
    if (status == CommandOutput::ReadStatus::Stopped) {
      output.Terminate();
      break;
    }
    if (status == CommandOutput::ReadStatus::Left) {
      capture.left = true;
      break;
    }
    if (status == CommandOutput::ReadStatus::TimedOut) {
      output.Terminate();
      capture.timedOut = true;
      break;
    }
    if (count > limit - taken) {
      take(capture.text, WithoutNuls(buffer.data(), limit - taken));
      output.Terminate();
      capture.overflowed = true;
      break;
    }
    taken += count;
    take(capture.text, WithoutNuls(buffer.data(), count));
  }
  if (!capture.left) capture.exit = output.WaitForExit(kExitGrace);
  if (capture.timedOut) capture.exit = ExitStatus{ExitState::Ended};
  capture.stopped = stop.end.stop_requested();
  return capture;
}

}  // namespace

StartedCommand StartCommand(const ToolCommand& command) {
  const std::optional<std::string> executable = LocateTool(command.tool);
  if (!executable) return StartedCommand{StartResult::ToolNotFound};
  return StartResolvedCommand(*executable, command);
}

Capture RunCommandCapture(const ToolCommand& command, CaptureBound bound, CaptureStop stop, std::size_t limit) {
  Capture capture = Run(command, bound, stop, limit, [](std::string& text, std::string_view chunk) { text.append(chunk); });
  TrimInPlace(capture.text);
  return capture;
}

Capture RunCommandCaptureUtf8(const ToolCommand& command, CaptureBound bound, CodePage codePage, CaptureStop stop,
                              std::size_t limit) {
  Utf8ChunkJoiner joiner;
  const auto append = [&](std::string& text, std::string piece) {
    ConvertUtf8ToAnsi(piece, codePage);
    text.append(piece);
  };
  Capture capture = Run(command, bound, stop, limit, [&](std::string& text, std::string_view chunk) {
    // ASCII is the same in every code page: a run of it goes straight into the text, unless it
    // follows an unfinished character, which it then breaks.
    if (!joiner.Pending()) {
      const std::size_t ascii = utf8::AsciiPrefixLength(chunk);
      text.append(chunk.substr(0, ascii));
      chunk.remove_prefix(ascii);
    }
    if (!chunk.empty()) append(text, joiner.Take(chunk));
  });
  append(capture.text, joiner.Finish());
  TrimInPlace(capture.text);
  return capture;
}

}  // namespace droplet
