// A program that ends while its operation's tool still runs, as Droplet does when the user closes it
// during an install: the same queue, and main's same way out. It prints "running" once the tool has
// started and then the fake tools' folder, and returns from main. The tool waits until the test
// signals "program-ended" there; the folder stays for that, and the test removes it.
#include <cstdio>
#include <memory>

#include "operations/operation_queue.h"
#include "tests/support/fake_tools.h"
#include "tests/support/wait_until.h"
#include "tools/child_reaper_posix.h"

namespace {

class SilentSink : public droplet::OperationSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetLog(const std::string&) override {}
  void ShowError(const std::string&) override {}
  bool AskYesNo(const std::string&, bool) override { return false; }
};

}  // namespace

int main() {
  using namespace std::chrono_literals;
  // Never deleted: its folder outlives the program.
  auto& tools = *new droplet::test::FakeTools;
  tools.On("adb", "-s S1 install *", "await program-ended");
  {
    droplet::OperationQueue queue(droplet::OperationContext{std::make_shared<SilentSink>(),
                                                            std::make_shared<droplet::KnownPackages>()});
    queue.Push(droplet::InstallRequest{{{"S1"}}, {"app.apk"}});
    if (!droplet::test::WaitUntil([&] { return !tools.Calls("adb").empty(); }, 30s)) return 2;
    std::printf("running\n%s\n", tools.Dir().c_str());
    std::fflush(stdout);
  }
  droplet::StopReaping();
  return 0;
}
