#pragma once
// Scripts the fake adb and aapt (tests/fixtures/fake_tool.cpp) for one test and reads back what they
// were called with. While a FakeTools lives, the fake tools come first on PATH.
//
// A script is a list of lines, played in order:
//   out TEXT     write TEXT to standard output, in one write
//   err TEXT     write TEXT to standard error, in one write
//   fill N C     write N bytes of character C to standard output, in writes of 64 KiB
//   sleep MS     wait MS milliseconds
//   drain        read standard input to its end, then write "Success: streamed N bytes" and a line
//                feed (install-write's answer) to standard output
//   take N       read N bytes of standard input (fewer when it ends first), keeping nothing
//   line NAME    read standard input up to its next line feed (a code adb asks for) and append
//                the bytes read, the line feed too, to the file NAME of Dir() (InputLines)
//   hang         wait until the test is over (a child that does not end on its own)
//   pid          write the fake tool's process id and a line feed to standard output
//   close        close standard output and standard error (the tool itself goes on)
//   spawn ARGS   start the same tool with ARGS (split at blanks) as a detached server that holds
//                none of this tool's handles, and write its process id and a line feed
//   exit N       end at once with exit code N (without it, a script ends with 0)
//   await NAME   wait until the test has signalled NAME
// A tool that waits ("hang", "await") ends as soon as the test's folder goes; as a safety against a
// leaked child it also ends its wait by itself after 10 minutes, which the test then fails for.
//   pidfile NAME append the fake tool's process id and a line feed to the file NAME of Dir()
//   once         (first line only) the rule answers one call, the first that matches it; later
//                calls go on to the next matching rule (a listing that changes as it is polled)
// TEXT takes the escapes \n \r \t \0 \\ \xHH; a call that no rule matches prints nothing.
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace droplet::test {

// A fresh empty folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Writes `content` to `name` inside the folder and returns the file's full path.
  std::string WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

class FakeTools {
 public:
  FakeTools();
  ~FakeTools();
  FakeTools(const FakeTools&) = delete;
  FakeTools& operator=(const FakeTools&) = delete;

  // When `tool` is called with arguments that, joined by single blanks, equal `args` (or start with
  // what stands before a final '*'), it plays `script`. The first matching rule wins.
  void On(const std::string& tool, const std::string& args, const std::string& script);

  // Every call of `tool` so far, in order, each as the argument list it received; but the device
  // tracker's ("adb track-devices", which runs in the background while a device list is watched).
  std::vector<std::vector<std::string>> Calls(const std::string& tool) const;
  // Every call, the tracker's too.
  std::vector<std::vector<std::string>> AllCalls(const std::string& tool) const;

  // Lets the scripts that await `name` go on, those that come to it later too.
  void Signal(const std::string& name) const;
  // Takes the signal back: scripts that come to "await name" from now on wait again.
  void Withdraw(const std::string& name) const;
  // The names whose "await" (empty for a "hang") ended by the fake's own time-out rather than by the
  // test or by Droplet ending the tool; checked once more as the object goes.
  std::vector<std::string> SelfEnded() const;
  // What scripts read with "line name", as it came.
  std::string InputLines(const std::string& name) const;
  // The process ids that scripts wrote with "pidfile name", in order.
  std::vector<unsigned long> Pids(const std::string& name) const;

  // The same calls as the tool's Unicode view has them: on Windows decoded from the UTF-16 command
  // line into UTF-8, as adb reads its arguments; elsewhere the same as Calls. As Calls, without the
  // tracker's.
  std::vector<std::vector<std::string>> UnicodeCalls(const std::string& tool) const;

  // The folder that holds the rules and the records.
  const std::string& Dir() const { return dir_.Path(); }

 private:
  TempDir dir_;
  ScopedEnvVar folder_;
  ScopedEnvVar path_;
};

// While it lives, PATH holds one folder with a copy of `tool` as it is found now (the fake one while
// a FakeTools lives): every other tool, aapt say, is found nowhere.
class OnlyToolOnPath {
 public:
  explicit OnlyToolOnPath(const std::string& tool);
  OnlyToolOnPath(const OnlyToolOnPath&) = delete;
  OnlyToolOnPath& operator=(const OnlyToolOnPath&) = delete;

 private:
  TempDir dir_;
  ScopedEnvVar path_;
};

// A script line that writes one frame of "adb track-devices": the length in four hexadecimal digits,
// then the lines ("serial\tstate"), each with its line feed.
std::string TrackerFrame(const std::vector<std::string>& lines);

// The folder of the built fake tools.
std::string FakeToolsBinDir();

}  // namespace droplet::test
