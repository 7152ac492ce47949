#include "tools/tool_runner.h"

namespace droplet {
namespace {

class ProcessRunner final : public ToolRunner {
 public:
  Capture Run(const ToolCommand& command, CaptureBound bound, CodePage codePage, const CaptureStop& stop) override {
    return RunCommandCaptureUtf8(command, bound, codePage, stop);
  }
  Capture RunBytes(const ToolCommand& command, CaptureBound bound, const CaptureStop& stop) override {
    return RunCommandCapture(command, bound, stop);
  }
  Capture RunFed(const ToolCommand& command, const InputFeed& feed, CaptureBound bound, CodePage codePage,
                 const CaptureStop& stop) override {
    return RunCommandFedUtf8(command, feed, bound, codePage, stop);
  }
};

}  // namespace

std::shared_ptr<ToolRunner> ProcessToolRunner() {
  // Made on the first call, which C++ keeps safe between threads, then shared by later callers.
  static const std::shared_ptr<ToolRunner> runner = std::make_shared<ProcessRunner>();
  return runner;
}

}  // namespace droplet
