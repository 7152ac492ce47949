// Starting a tool by name, and the two captures over it: every chunk goes through one local buffer
// into the text, which has its room ahead (command_capture.h); UTF-8 that needs no conversion is
// checked where it lies.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/command_capture.h"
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

// Most outputs are small: their text starts with this much room, from the heap; one that outgrows it
// gets its room ahead then (command_capture.h).
constexpr std::size_t kFirstRoom = std::size_t{64} << 10;

// A small text gives back the room it did not use (a cheap copy); a large one keeps it, untouched.
constexpr std::size_t kLargestCopiedText = std::size_t{1} << 20;

void FinishText(std::string& text) {
  TrimInPlace(text);
  if (text.size() <= kLargestCopiedText && text.capacity() > 2 * text.size()) text.shrink_to_fit();
}

// Drops the NUL bytes of a chunk in place (memchr first: most chunks have none).
std::string_view WithoutNuls(char* bytes, std::size_t count) {
  if (std::memchr(bytes, '\0', count) == nullptr) return {bytes, count};
  return {bytes, static_cast<std::size_t>(std::remove(bytes, bytes + count, '\0') - bytes)};
}

// Gives a file (or bytes in memory) to a started child's input on a thread of its own, chunk by
// chunk, until the feed's size, a stop, or a child that reads no more. A file shorter than it was
// declared (or one that cannot be read) ends the child, which would otherwise wait for the rest.
class FeedWriter {
 public:
  FeedWriter(const InputFeed& feed, std::unique_ptr<CommandInput> input, CommandOutput& output, const CaptureStop& stop)
      : input_(std::move(input)), thread_([this, &feed, &output, stop] { Feed(feed, output, stop); }) {}
  // Ends the child if the feed is not over (a capture that gave up on it), then waits for the thread.
  void Finish(CommandOutput& output) {
    if (!done_) output.Terminate();
    thread_.join();
  }
  std::uint64_t Given() const { return given_; }
  bool Failed() const { return failed_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  void Feed(const InputFeed& feed, CommandOutput& output, const CaptureStop& stop) {
    const bool readable = feed.bytes ? FeedBytes(*feed.bytes, feed, stop) : FeedFile(feed, stop);
    done_ = given_ == feed.size;
    if (!readable) {
      failed_ = true;
      output.Terminate();
    }
    input_.reset();  // the child reads the end of its input
  }

  // Gives the chunks until the end, a stop or a child that reads no more; false when the file
  // could not be read to its declared size.
  bool FeedFile(const InputFeed& feed, const CaptureStop& stop) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(feed.path.c_str(), "rb"));
    if (file == nullptr) return false;
    std::vector<char> chunk(kFeedChunkSize);
    while (given_ < feed.size && !Stopped(stop)) {
      const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), feed.size - given_));
      const std::size_t got = std::fread(chunk.data(), 1, wanted, file.get());
      if (got == 0) return false;
      if (!Give({chunk.data(), got}, feed)) break;
    }
    return true;
  }

  // The same from memory, which is always there to read; nothing is copied.
  bool FeedBytes(std::string_view bytes, const InputFeed& feed, const CaptureStop& stop) {
    while (given_ < bytes.size() && !Stopped(stop)) {
      const std::size_t size = std::min(kFeedChunkSize, bytes.size() - static_cast<std::size_t>(given_));
      if (!Give(bytes.substr(static_cast<std::size_t>(given_), size), feed)) break;
    }
    return true;
  }

  static bool Stopped(const CaptureStop& stop) { return stop.end.stop_requested() || stop.leave.stop_requested(); }

  // Writes one chunk; false when the child reads no more.
  bool Give(std::string_view chunk, const InputFeed& feed) {
    if (!input_->Write(chunk)) return false;
    given_ += chunk.size();
    if (feed.progress) feed.progress(given_);
    return true;
  }

  std::unique_ptr<CommandInput> input_;
  std::uint64_t given_ = 0;
  bool failed_ = false;
  std::atomic<bool> done_{false};
  std::thread thread_;  // last: started once the rest is there
};

// Waits for the child's end once its output is over: until `deadline` (a process can end well after
// it closed its output on a loaded machine), and for a child the capture ended until it has gone. A
// stop that comes meanwhile ends the child; a leave returns at once and sets `left`.
ExitStatus AwaitExit(CommandOutput& output, std::optional<Clock::time_point> deadline, const CaptureStop& stop,
                     bool endedByUs, bool& left) {
  const CaptureStop leaveOnly({}, stop.leave);
  ExitStatus exit = output.WaitForExit(endedByUs ? std::nullopt : deadline, endedByUs ? leaveOnly : stop);
  if (exit.state == ExitState::NotWaited && !endedByUs && !stop.leave.stop_requested() && stop.end.stop_requested()) {
    output.Terminate();
    exit = output.WaitForExit(std::nullopt, leaveOnly);
  }
  left = exit.state == ExitState::NotWaited && stop.leave.stop_requested();
  return exit;
}

// Reads the command's output to its end (or to the bound, or to `limit` bytes) and hands each
// chunk, without its NUL bytes, to `take`; with a feed, the child's input is given the feed.
template <typename Take>
Capture Run(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop, std::size_t limit, Take&& take,
            const InputFeed* feed = nullptr) {
  Capture capture;
  if (stop.leave.stop_requested()) {
    capture.left = true;
    return capture;
  }
  StartedCommand started = feed ? StartFedCommand(command) : StartCommand(command);
  capture.start = started.result;
  if (!started.output) return capture;
  CommandOutput& output = *started.output;
  std::optional<FeedWriter> writer;
  if (feed) writer.emplace(*feed, std::move(started.input), output, stop);

  std::optional<Clock::time_point> deadline;
  if (bound) deadline = Clock::now() + *bound;
  std::array<char, kCaptureBufferSize> buffer;
  capture.text.reserve(kFirstRoom);
  bool roomAhead = false;
  std::size_t taken = 0;
  bool ended = false;  // the capture ended the child
  for (;;) {
    const auto [status, count] = output.Read(buffer, deadline, stop);
    if (status == CommandOutput::ReadStatus::End) break;
    if (status == CommandOutput::ReadStatus::Stopped) {
      output.Terminate();
      ended = true;
      break;
    }
    if (status == CommandOutput::ReadStatus::Left) {
      capture.left = true;
      break;
    }
    if (status == CommandOutput::ReadStatus::TimedOut) {
      output.Terminate();
      capture.timedOut = ended = true;
      break;
    }
    if (count > limit - taken) {
      take(capture.text, WithoutNuls(buffer.data(), limit - taken));
      output.Terminate();
      capture.overflowed = ended = true;
      break;
    }
    taken += count;
    if (taken > kFirstRoom && !roomAhead) {
      capture.text.reserve(std::max(capture.text.capacity(), CaptureRoomAhead(std::min(limit, kCaptureLimit))));
      roomAhead = true;
    }
    take(capture.text, WithoutNuls(buffer.data(), count));
  }
  if (writer) {
    writer->Finish(output);
    capture.fed = writer->Given();
    capture.feedFailed = writer->Failed();
  }
  if (!capture.left) capture.exit = AwaitExit(output, deadline, stop, ended, capture.left);
  if (capture.timedOut) capture.exit = ExitStatus{ExitState::Ended};
  capture.stopped = stop.end.stop_requested();
  return capture;
}

}  // namespace

InputFeed BytesFeed(std::string_view bytes) {
  InputFeed feed;
  feed.size = bytes.size();
  feed.bytes = bytes;
  return feed;
}

StartedCommand StartCommand(const ToolCommand& command) {
  const std::optional<std::string> executable = LocateTool(command.tool);
  if (!executable) return StartedCommand{StartResult::ToolNotFound};
  return StartResolvedCommand(*executable, command);
}

Capture RunCommandCapture(const ToolCommand& command, CaptureBound bound, CaptureStop stop, std::size_t limit) {
  Capture capture = Run(command, bound, stop, limit, [](std::string& text, std::string_view chunk) { text.append(chunk); });
  FinishText(capture.text);
  return capture;
}

StartedCommand StartFedCommand(const ToolCommand& command) {
  const std::optional<std::string> executable = LocateTool(command.tool);
  if (!executable) return StartedCommand{StartResult::ToolNotFound};
  return StartResolvedFedCommand(*executable, command);
}

namespace {

Capture CaptureUtf8(const ToolCommand& command, CaptureBound bound, CodePage codePage, const CaptureStop& stop,
                    std::size_t limit, const InputFeed* feed) {
  Utf8ChunkJoiner joiner;
  const auto convert = [&](std::string& text, std::string_view piece) {
    // Well-formed UTF-8 is already what a UTF-8 code page wants: it goes into the text as it is.
    if (codePage == CodePage::Utf8 && utf8::IsWellFormed(piece)) {
      text.append(piece);
      return;
    }
    // ASCII is the same in every code page: a run of it goes straight into the text.
    const std::size_t ascii = utf8::AsciiPrefixLength(piece);
    text.append(piece.substr(0, ascii));
    piece.remove_prefix(ascii);
    if (piece.empty()) return;
    std::string converted(piece);
    ConvertUtf8ToAnsi(converted, codePage);
    text.append(converted);
  };
  Capture capture = Run(command, bound, stop, limit, [&](std::string& text, std::string_view chunk) {
    const Utf8ChunkJoiner::Pieces pieces = joiner.Split(chunk);
    if (!pieces.head.empty()) convert(text, pieces.head);
    if (!pieces.body.empty()) convert(text, pieces.body);
  }, feed);
  const std::string rest = joiner.Finish();
  if (!rest.empty()) convert(capture.text, rest);
  FinishText(capture.text);
  return capture;
}

}  // namespace

Capture RunCommandCaptureUtf8(const ToolCommand& command, CaptureBound bound, CodePage codePage, CaptureStop stop,
                              std::size_t limit) {
  return CaptureUtf8(command, bound, codePage, stop, limit, nullptr);
}

Capture RunCommandFedUtf8(const ToolCommand& command, const InputFeed& feed, CaptureBound bound, CodePage codePage,
                          CaptureStop stop) {
  return CaptureUtf8(command, bound, codePage, stop, kCaptureLimit, &feed);
}

}  // namespace droplet
