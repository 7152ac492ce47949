/*
 * Runs a program with its standard input and output connected to pipes, reads its output line by
 * line within a time bound, and ends it. The constructor starts the child, ReadLine keeps bytes
 * beyond the current line for the next call, and Stop closes the child's input as the sign to
 * finish before it resorts to killing. The destructor calls Stop, so the child does not outlive
 * the object.
 */
#include "tests/e2e/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace droplet::test {
namespace {

using Clock = std::chrono::steady_clock;

// Setting the descriptor to -1 makes a second call harmless; otherwise it could close an unrelated
// file that got the same number.
void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Never negative, because poll would take a negative timeout as "wait for ever".
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  // Close-on-exec, so that no other child (the adb server among them) holds the child's input
  // open and keeps it from seeing its end.
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not carry close-on-exec, so the child keeps these two ends while
  // the original pipe descriptors close.
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int error = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While the parent held this write end, reading the output would never reach its end.
  close(out[1]);
  input_ = in[1];
  output_ = out[0];
  if (error != 0) {
    pid_ = -1;
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

ChildProcess::~ChildProcess() { Stop(std::chrono::seconds(5)); }

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (output_ < 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    const int polled = poll(&ready, 1, RemainingMs(deadline));
    // A signal only interrupts the wait; the deadline was fixed at the start, so retrying does not
    // extend it.
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char buffer[4096];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    // At the end of output an unfinished last line is not returned, and later calls find output_
    // closed.
    if (count <= 0) {
      CloseIfOpen(output_);
      return std::nullopt;
    }
    pending_.append(buffer, static_cast<std::size_t>(count));
  }
}

bool ChildProcess::Stop(std::chrono::milliseconds bound) {
  CloseIfOpen(input_);
  bool endedByItself = true;
  if (pid_ > 0) {
    const Clock::time_point deadline = Clock::now() + bound;
    // waitpid gives 0 while the child still runs; once it has ended, this call also reaps it.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() >= deadline) {
        endedByItself = false;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }
  CloseIfOpen(output_);
  return endedByItself;
}

}  // namespace droplet::test
