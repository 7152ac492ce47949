#pragma once
// A tool runner that answers from a table instead of starting processes: for the tests of what is
// made of the tools' answers (plans, verdicts, remedies, logs). It records every command it was given.
#include <mutex>
#include <string>
#include <vector>

#include "tools/tool_runner.h"

namespace droplet::test {

class ScriptedTools final : public ToolRunner {
 public:
  // When a command, its tool and arguments joined by single blanks, matches `pattern` (where each '*'
  // stands for any run of characters), it answers `text` and ends with `exitCode`. The first matching
  // rule wins; a command that no rule matches prints nothing and ends with 0.
  ScriptedTools& On(std::string pattern, std::string text, int exitCode = 0);
  // The same for one command only: the rule goes once it has answered (answers that change, as a
  // listing that is polled). Rules given by Once and On are tried in the order they were given.
  ScriptedTools& Once(std::string pattern, std::string text, int exitCode = 0);
  // The commands that match `pattern` are not started: the tool is not found.
  ScriptedTools& Missing(std::string pattern);
  // The commands that match `pattern` are not started, for the reason `start`.
  ScriptedTools& NotStarted(std::string pattern, StartResult start);

  // What each fed command whose feed was bytes in memory (BytesFeed) was given, in order.
  std::vector<std::string> FedBytes() const;
  // Every command so far, in order, as its tool followed by its arguments.
  std::vector<std::vector<std::string>> Calls() const;
  // The same, each joined by single blanks.
  std::vector<std::string> CallLines() const;

  // Both answer from the table, the text as it was given.
  Capture Run(const ToolCommand& command, CaptureBound bound, CodePage codePage, const CaptureStop& stop) override;
  Capture RunBytes(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop) override;
  // Answers as Run, after giving the feed's size to its progress chunk by chunk; a stop between two
  // chunks ends it as a stopped tool that said nothing.
  Capture RunFed(const ToolCommand& command, const InputFeed& feed, CaptureBound bound, CodePage codePage,
                 const CaptureStop& stop) override;

 private:
  struct Rule {
    std::string pattern;
    Capture answer;
    bool once = false;
  };
  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::vector<std::vector<std::string>> calls_;
  std::vector<std::string> fedBytes_;
};

}  // namespace droplet::test
