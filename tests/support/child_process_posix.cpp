/*
 * Starts a child with its standard input and output on pipes, then reads its output by lines and
 * ends it within time limits. Each wait counts down to a deadline fixed on entry, so bytes that
 * trickle in don't extend it. A positive pid_ means a child not yet reaped; Wait and Stop set it
 * back to -1, which makes a second Stop harmless.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/wait_until.h"

extern char** environ;

namespace droplet::test {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as no limit. Part milliseconds are cut off:
// 0.9 ms left gives 0, a poll that only looks.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

struct Pipe {
  UniqueFd read, write;
};

// Close-on-exec, so that no other child (the adb server among them) holds the child's ends open
// and keeps it from seeing its input end.
Pipe MakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  Pipe in = MakePipe();
  Pipe out = MakePipe();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so the child keeps just these two pipe ends.
  posix_spawn_file_actions_adddup2(&actions, in.read.Get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write.Get(), STDOUT_FILENO);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int error = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
  // The child's ends close with `in` and `out` on return; a write end kept here would hide the end
  // of the output from ReadLine.
  input_ = std::move(in.write);
  output_ = std::move(out.read);
}

ChildProcess::~ChildProcess() { Stop(std::chrono::seconds(5)); }

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      // Text after the newline waits for the next call: "a\nb" returns "a" and keeps "b".
      pending_.erase(0, end + 1);
      return line;
    }
    if (!output_) return std::nullopt;
    pollfd ready{output_.Get(), POLLIN, 0};
    const int polled = poll(&ready, 1, RemainingMs(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t count = read(output_.Get(), buffer, sizeof buffer);
    if (count <= 0) {
      output_.Reset();
      return std::nullopt;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
  }
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds bound) {
  if (pid_ <= 0) return std::nullopt;
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) != 0; }, bound)) return std::nullopt;
  // A reaped process id can be given to another process, so Stop must not find it here.
  pid_ = -1;
  return status;
}

bool ChildProcess::Stop(std::chrono::milliseconds bound) {
  // Must come before the wait: a child that reads until its input ends would otherwise use up the
  // whole bound.
  input_.Reset();
  bool endedByItself = true;
  if (pid_ > 0) {
    endedByItself = Wait(bound).has_value();
    if (!endedByItself) {
      kill(pid_, SIGKILL);
      // Reaps the killed child, which would otherwise remain as a zombie.
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  output_.Reset();
  return endedByItself;
}

}  // namespace droplet::test
