// Starts a tool with posix_spawn (no shell, no PATH search: the located file itself), standard output
// and standard error into one pipe, standard input from /dev/null (or, fed, from a socket whose
// other end we write: a send to a child that has gone fails instead of raising SIGPIPE), and no
// other descriptor.
#include <fcntl.h>
#include <sys/socket.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "tools/child_reaper_posix.h"
#include "tools/command_capture.h"
#include "tools/command_runner.h"
#include "tools/unique_fd_posix.h"

extern char** environ;

namespace droplet {
namespace {

class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  // The child's descriptors: 0 from `input` (from /dev/null without one), 1 and 2 onto `output`,
  // and nothing from 3 up.
  bool Connect(int output, int input = -1) {
    const bool inputOk = input < 0 ? posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0
                                   : posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO) == 0;
    return ok_ && inputOk &&
           posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO) == 0 &&
           posix_spawn_file_actions_adddup2(&actions_, output, STDERR_FILENO) == 0 &&
           posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
  }
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

// The child starts with no blocked signals and every signal at its default, whatever this
// process (or the calling thread) has set.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    initialized_ = posix_spawnattr_init(&attributes_) == 0;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ok_ = initialized_ && posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
          posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
          posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~SpawnAttributes() {
    if (initialized_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool Ok() const { return ok_; }
  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  bool initialized_ = false;
  bool ok_ = false;
};

// A tool closes its output as it exits, and the end of the output can come a moment before its
// end: this long it is waited for in line.
constexpr int kEndAfterOutputMs = 10;

// Whether the child is reaped now (or cannot be: it is not this process's child any more).
bool ReapedNow(pid_t pid) {
  int status = 0;
  pid_t reaped;
  while ((reaped = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
  }
  return reaped != 0;
}

// Reaps the child without making the caller wait for it: in line when it has ended (or ends a
// moment after its output), on the reaper thread when it goes on running.
void Reap(pid_t pid) {
  if (ReapedNow(pid)) return;
  {
    const UniqueFd ended = ChildEndDescriptor(pid);
    pollfd watch{ended.Get(), POLLIN, 0};
    if (ended && poll(&watch, 1, kEndAfterOutputMs) > 0 && ReapedNow(pid)) return;
  }
  ReapInBackground(pid);
}

// A descriptor numbered 0..2 would be overwritten by the child's own standard streams.
UniqueFd AboveStandardStreams(UniqueFd fd) {
  if (fd.Get() > STDERR_FILENO) return fd;
  return UniqueFd(fcntl(fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

// Without a descriptor for stop requests (none left to open), a wait looks for them this often.
constexpr int kLookForStopMs = 50;

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

// A poll's timeout: until the deadline (none: for ever), at most kLookForStopMs where something
// has to be looked for rather than waited for.
int PollTimeout(std::optional<Clock::time_point> deadline, bool lookOften) {
  const int timeout = deadline ? MillisecondsUntil(*deadline) : -1;
  if (!lookOften) return timeout;
  return timeout < 0 ? kLookForStopMs : std::min(timeout, kLookForStopMs);
}

bool Stoppable(const CaptureStop& stop) { return stop.end.stop_possible() || stop.leave.stop_possible(); }

struct WakeDescriptor {
  int fd;
  void operator()() const {
    const eventfd_t one = 1;
    (void)!write(fd, &one, sizeof one);
  }
};

// While it lives, a request of either of `stop`'s stops makes a descriptor readable, so that a poll
// wakes for it. The descriptor is `wake`, made on the first wait that can be stopped and kept for
// the next ones.
class StopWakeup {
 public:
  StopWakeup(UniqueFd& wake, const CaptureStop& stop)
      : stoppable_(Stoppable(stop)),
        fd_(Made(wake, stoppable_)),
        onLeave_(stop.leave, WakeDescriptor{fd_}),
        onEnd_(stop.end, WakeDescriptor{fd_}) {}

  int Descriptor() const { return fd_; }
  // No descriptor could be made (none left to open): stop requests are looked for instead.
  bool MustLook() const { return stoppable_ && fd_ < 0; }
  // Takes a wake-up that a poll saw, so that one left by an earlier wait's stop cannot keep the
  // descriptor readable. A stop is marked before its callbacks run, so the caller's next look at
  // the stops sees any request that woke it.
  void Drain(const pollfd& watched) const {
    eventfd_t count = 0;
    if (watched.revents != 0) (void)!read(fd_, &count, sizeof count);
  }

 private:
  static int Made(UniqueFd& wake, bool stoppable) {
    if (stoppable && !wake) wake.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    return wake.Get();
  }

  bool stoppable_;
  int fd_;
  std::stop_callback<WakeDescriptor> onLeave_;
  std::stop_callback<WakeDescriptor> onEnd_;
};

class PosixOutput final : public CommandOutput {
 public:
  PosixOutput(UniqueFd readEnd, pid_t pid) : readEnd_(std::move(readEnd)), pid_(pid) {}
  ~PosixOutput() override {
    readEnd_.Reset();
    if (!reaped_) Reap(pid_);
  }

  ReadResult Read(std::span<char> buffer, std::optional<Clock::time_point> deadline,
                  const CaptureStop& stop) override {
    if (!deadline && !Stoppable(stop)) return ReadNow(buffer);
    const StopWakeup wakeup(stopWake_, stop);
    for (;;) {
      if (stop.leave.stop_requested()) return {ReadStatus::Left};
      if (stop.end.stop_requested()) return {ReadStatus::Stopped};
      if (deadline && Clock::now() >= *deadline) return {ReadStatus::TimedOut};
      pollfd watch[] = {{readEnd_.Get(), POLLIN, 0}, {wakeup.Descriptor(), POLLIN, 0}};  // poll passes over -1
      const int ready = poll(watch, 2, PollTimeout(deadline, wakeup.MustLook()));
      if (ready < 0 && errno != EINTR) return {ReadStatus::End};
      if (ready > 0 && watch[0].revents != 0) return ReadNow(buffer);
      if (ready > 0) wakeup.Drain(watch[1]);
    }
  }

  void Terminate() override {
    if (!reaped_) kill(pid_, SIGKILL);
  }

  ExitStatus WaitForExit(std::optional<Clock::time_point> deadline, const CaptureStop& stop) override {
    if (reaped_ || Collect()) return status_;
    const UniqueFd ended = ChildEndDescriptor(pid_);
    const StopWakeup wakeup(stopWake_, stop);
    for (;;) {
      if (Collect()) return status_;
      if (stop.leave.stop_requested() || stop.end.stop_requested()) break;
      if (deadline && Clock::now() >= *deadline) break;
      // Without a descriptor for the child's end, it is looked for as often as for stop requests.
      pollfd watch[] = {{ended.Get(), POLLIN, 0}, {wakeup.Descriptor(), POLLIN, 0}};  // poll passes over -1
      const int ready = poll(watch, 2, PollTimeout(deadline, !ended || wakeup.MustLook()));
      if (ready < 0 && errno != EINTR) break;
      if (ready > 0) wakeup.Drain(watch[1]);
    }
    return ExitStatus{ExitState::NotWaited};
  }

 private:
  // Reads what is there, or waits for the first byte or the end.
  ReadResult ReadNow(std::span<char> buffer) {
    for (;;) {
      const ssize_t got = ::read(readEnd_.Get(), buffer.data(), buffer.size());
      if (got > 0) return {ReadStatus::Data, static_cast<std::size_t>(got)};
      if (got < 0 && errno == EINTR) continue;
      return {ReadStatus::End};  // the end of data, or a failing read, which ends the capture alike
    }
  }

  UniqueFd readEnd_;
  pid_t pid_;
  // Reaps the child if it has ended, and keeps how it ended.
  bool Collect() {
    int raw = 0;
    pid_t got;
    while ((got = waitpid(pid_, &raw, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got != pid_) return false;
    reaped_ = true;
    status_ = WIFEXITED(raw) ? ExitStatus{ExitState::Exited, WEXITSTATUS(raw)} : ExitStatus{ExitState::Ended};
    return true;
  }

  bool reaped_ = false;  // once reaped, the pid may belong to another process
  ExitStatus status_;
  UniqueFd stopWake_;  // made by the first wait that may be stopped (StopWakeup)
};

class PosixInput final : public CommandInput {
 public:
  explicit PosixInput(UniqueFd writeEnd) : writeEnd_(std::move(writeEnd)) {}
  bool Write(std::span<const char> bytes) override {
    while (!bytes.empty()) {
      const ssize_t sent = send(writeEnd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    }
    return true;
  }

 private:
  UniqueFd writeEnd_;
};

StartedCommand Start(const std::string& executable, const ToolCommand& command, bool fed);

}  // namespace

StartedCommand StartResolvedCommand(const std::string& executable, const ToolCommand& command) {
  return Start(executable, command, false);
}

StartedCommand StartResolvedFedCommand(const std::string& executable, const ToolCommand& command) {
  return Start(executable, command, true);
}

// Room that is never written is address space only: the allocator maps a block this large on its
// own, and the kernel gives its pages as they are first written.
std::size_t CaptureRoomAhead(std::size_t limit) { return limit; }

namespace {

// File names and arguments are bytes here: a UTF-8 serial and a path both pass as they are.
StartedCommand Start(const std::string& executable, const ToolCommand& command, bool fed) {
  const std::vector<std::string>& args = command.args;
  StartedCommand started;

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    started.result = StartResult::PipeFailed;
    return started;
  }
  UniqueFd readEnd = AboveStandardStreams(UniqueFd(ends[0]));
  UniqueFd writeEnd = AboveStandardStreams(UniqueFd(ends[1]));
  if (!readEnd || !writeEnd) {
    started.result = StartResult::PipeFailed;
    return started;
  }
  UniqueFd inputOurs, inputChilds;  // fed: our end and the child's standard input
  if (fed) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      started.result = StartResult::PipeFailed;
      return started;
    }
    inputOurs = AboveStandardStreams(UniqueFd(pair[0]));
    inputChilds = AboveStandardStreams(UniqueFd(pair[1]));
    if (!inputOurs || !inputChilds) {
      started.result = StartResult::PipeFailed;
      return started;
    }
  }

  SpawnActions actions;
  SpawnAttributes attributes;
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (!actions.Connect(writeEnd.Get(), fed ? inputChilds.Get() : -1) || !attributes.Ok() ||
      posix_spawn(&pid, executable.c_str(), actions.Get(), attributes.Get(), argv.data(), environ) != 0) {
    started.result = StartResult::StartFailed;
    return started;
  }
  writeEnd.Reset();  // from now on only the child holds a write end
  inputChilds.Reset();  // and only it reads its input
  started.result = StartResult::Started;
  started.output = std::make_unique<PosixOutput>(std::move(readEnd), pid);
  if (fed) started.input = std::make_unique<PosixInput>(std::move(inputOurs));
  return started;
}

}  // namespace

}  // namespace droplet
