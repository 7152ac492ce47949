#pragma once
// A helper program a test starts (a fake device, a program that ends early): its standard input and
// output are pipes held by this object, which ends the child when it goes. POSIX builds only.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "tools/unique_fd_posix.h"

namespace droplet::test {

class ChildProcess {
 public:
  // Starts argv[0] (a full path) with argv; throws std::runtime_error when it cannot.
  explicit ChildProcess(const std::vector<std::string>& argv);
  // Stop() with a short bound.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of the child's output, without its newline; nothing when none came within `bound`.
  std::optional<std::string> ReadLine(std::chrono::milliseconds bound);

  // Waits for the child to end by itself, at most `bound`; its wait status (as waitpid gives it),
  // or nothing when it still runs.
  std::optional<int> Wait(std::chrono::milliseconds bound);

  // Closes the child's input (its signal to end) and waits for it, at most `bound`; after that the
  // child is killed. True when it ended by itself.
  bool Stop(std::chrono::milliseconds bound);

 private:
  pid_t pid_ = -1;
  UniqueFd input_;   // write end of the child's standard input
  UniqueFd output_;  // read end of the child's standard output
  std::string pending_;
};

}  // namespace droplet::test
