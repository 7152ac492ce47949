#pragma once
// Runs a tool as a hidden child process and captures its standard output and standard error,
// which both go into one pipe. Only the child's write end is inherited, and only by that child.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/tool_commands.h"

namespace droplet {

using Clock = std::chrono::steady_clock;
// How long a capture may wait for the child's output to end; no value: without limit.
using CaptureBound = std::optional<std::chrono::milliseconds>;

enum class StartResult {
  Started,
  ToolNotFound,  // no executable of that name where tools are looked for
  PipeFailed,    // the pipe could not be made
  StartFailed,   // the executable was found but could not be started
};

// How a child ended, as far as a capture knows.
enum class ExitState {
  Exited,     // it ended on its own with `code`
  Ended,      // it was ended: by the capture (its bound ran out) or, on POSIX, by a signal
  NotWaited,  // it had not ended by the capture's bound, or when the capture was left (or its end
              // could not be learnt)
};

struct ExitStatus {
  ExitState state = ExitState::NotWaited;
  int code = 0;  // meaningful for Exited
  bool operator==(const ExitStatus&) const = default;
};

// What may end a capture early, from any thread. `end` ends the child (its device has gone).
// `leave` makes the capture return at once and leaves the child to finish on its own (the program
// ends while an install runs); requested before the start, it starts no tool.
struct CaptureStop {
  CaptureStop(std::stop_token end = {}, std::stop_token leave = {}) : end(std::move(end)), leave(std::move(leave)) {}
  std::stop_token end;
  std::stop_token leave;
};

// The read end of one started command's pipe and the child; the one owner of both. Going away
// closes the read end and lets the child go: a child not waited for by WaitForExit is never
// waited for (on POSIX it is reaped without blocking the caller).
class CommandOutput {
 public:
  // Data: `count` (at least 1) bytes were read. End: every write end is closed (or the read failed,
  // which ends the output alike). TimedOut: `deadline` passed first. Left: `stop.leave` was requested
  // first. Stopped: `stop.end` was requested first; ending the child is the caller's.
  enum class ReadStatus { Data, End, TimedOut, Left, Stopped };
  struct ReadResult {
    ReadStatus status;
    std::size_t count = 0;
  };
  virtual ~CommandOutput() = default;
  // Reads what the child has written into `buffer`, waiting no later than `deadline` (without one:
  // until data or the end comes) and only until either of `stop` is requested (from any thread).
  virtual ReadResult Read(std::span<char> buffer, std::optional<Clock::time_point> deadline,
                          const CaptureStop& stop) = 0;
  // Ends the child (when a capture gives up on it). May be called from another thread while Read
  // waits, which then reports the end.
  virtual void Terminate() = 0;
  // Waits for the child to end, no later than `deadline` (without one: until it ends) and only until
  // either of `stop` is requested, and says how it ended; NotWaited when it had not ended by then.
  // A child that has ended is told so even when the deadline has passed.
  virtual ExitStatus WaitForExit(std::optional<Clock::time_point> deadline, const CaptureStop& stop) = 0;
};

// The write end of a started command's standard input; the one owner of it. Going away closes it.
class CommandInput {
 public:
  virtual ~CommandInput() = default;
  // Writes all of `bytes`, waiting while the child reads no faster; false once the child reads no
  // more (it ended, or was ended from another thread).
  virtual bool Write(std::span<const char> bytes) = 0;
};

struct StartedCommand {
  StartResult result = StartResult::StartFailed;
  std::unique_ptr<CommandOutput> output;  // set only when the child started
  std::unique_ptr<CommandInput> input;    // set only for a fed command that started
};

// Locates the tool (tool_locator.h) and starts that file with the arguments, one by one, hidden,
// with standard input from the null device. The result says why a tool did not start.
// Finds the tool (see tool_locator.h) and starts it with the command's arguments.
StartedCommand StartCommand(const ToolCommand& command);
// Starts an executable found beforehand (its path in UTF-8 on Windows) with the command's
// arguments; one implementation per platform.
StartedCommand StartResolvedCommand(const std::string& executable, const ToolCommand& command);
// The same with the child's standard input from a pipe whose write end is `input`.
StartedCommand StartFedCommand(const ToolCommand& command);
StartedCommand StartResolvedFedCommand(const std::string& executable, const ToolCommand& command);

struct Capture {
  std::string text;  // all output, trimmed once at the end
  StartResult start = StartResult::Started;
  bool timedOut = false;  // the bound ran out and the child was ended; text holds what came before
  ExitStatus exit;        // for a child that started
  bool overflowed = false;  // the output passed the size limit and the child was ended; text holds
                            // the output up to the limit
  bool stopped = false;   // the caller asked it to stop and the child was ended
  bool left = false;      // the caller stopped waiting; the child, if one started, goes on alone
  // A fed command (RunCommandFedUtf8): the bytes its input was given, and whether the feed's file
  // could not be read to its declared size (the child was then ended).
  std::uint64_t fed = 0;
  bool feedFailed = false;
};

// A file given to a command's standard input, in chunks, as the child takes them. Exactly `size`
// bytes are given, then the input is closed; `progress` hears the bytes given so far after each
// chunk, on a thread of the capture's own.
struct InputFeed {
  std::string path;  // in the program's code page
  std::uint64_t size = 0;
  std::function<void(std::uint64_t given)> progress;
  // Set: these bytes are given in place of a file's (BytesFeed); `path` is then unused.
  std::optional<std::string_view> bytes;
};
// A feed of bytes held in memory, for what must never reach a command line or a file (a secret the
// tool asks for on its input). The bytes are the caller's and must outlive the capture.
InputFeed BytesFeed(std::string_view bytes);
// The size of one chunk of a feed: no more than a pipe holds, so that the first chunk is told even
// while the child is slow to read.
inline constexpr std::size_t kFeedChunkSize = std::size_t{64} << 10;

// Size of one read of a child's output.
inline constexpr std::size_t kCaptureBufferSize = 10240;
// A capture keeps at most this much of a child's output (as read, before any conversion).
inline constexpr std::size_t kCaptureLimit = std::size_t{64} << 20;

// All output as it came (NUL bytes dropped), trimmed once at the end, and how the child ended. With
// a bound, a child whose output has not ended by then is ended, and the text holds what came before;
// likewise a child whose output passes `limit` bytes, or whose end `stop` asks for. A child whose
// output has ended is waited for within the same bound (a process can end well after it closed its
// output on a loaded machine); one still running at the bound is left to finish on its own (NotWaited).
Capture RunCommandCapture(const ToolCommand& command, CaptureBound bound = std::nullopt, CaptureStop stop = {},
                          std::size_t limit = kCaptureLimit);
// The same, converted from UTF-8 into the narrow code page (characters split across reads kept whole).
Capture RunCommandCaptureUtf8(const ToolCommand& command, CaptureBound bound = std::nullopt,
                              CodePage codePage = SystemCodePage(), CaptureStop stop = {},
                              std::size_t limit = kCaptureLimit);
// RunCommandCaptureUtf8 of a command whose standard input is fed from `feed`. A stop (either of
// `stop`) gives no further chunk and ends the child; so does a capture that ends before the feed has.
Capture RunCommandFedUtf8(const ToolCommand& command, const InputFeed& feed, CaptureBound bound = std::nullopt,
                          CodePage codePage = SystemCodePage(), CaptureStop stop = {});

}  // namespace droplet
