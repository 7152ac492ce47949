#pragma once
// What runs a tool for the code that judges its answers: the child-process runner by default, a
// table of scripted answers in tests, so that what is made of the answers is tested without a process.
#include <memory>

#include "tools/code_page.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"

namespace droplet {

class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  // The command's output converted from UTF-8 into `codePage`, and how it ended (RunCommandCaptureUtf8).
  // May be called from several threads at once.
  virtual Capture Run(const ToolCommand& command, CaptureBound bound, CodePage codePage, const CaptureStop& stop) = 0;
  // The command's output as the tool printed it (RunCommandCapture): a device listing, whose serials
  // go back to adb byte for byte.
  virtual Capture RunBytes(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop) = 0;
  // The same for a command whose standard input is given a file (RunCommandFedUtf8).
  virtual Capture RunFed(const ToolCommand& command, const InputFeed& feed, CaptureBound bound, CodePage codePage,
                         const CaptureStop& stop) = 0;
};

// Starts each command as a hidden child process.
std::shared_ptr<ToolRunner> ProcessToolRunner();

}  // namespace droplet
