// A tool run shows no window: neither the tool, nor a console for it, nor the server it starts.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "tests/support/fake_tools.h"
#include "tests/support/process_probe.h"
#include "tools/command_runner.h"

namespace droplet {
namespace {

using namespace std::chrono_literals;

struct ShownWindow {
  DWORD pid;
  std::string className;
  bool operator<(const ShownWindow& other) const {
    return pid != other.pid ? pid < other.pid : className < other.className;
  }
};

BOOL CALLBACK CollectVisible(HWND window, LPARAM found) {
  if (!IsWindowVisible(window)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char className[256] = "";
  GetClassNameA(window, className, sizeof className);
  reinterpret_cast<std::set<ShownWindow>*>(found)->insert({pid, className});
  return TRUE;
}

std::set<ShownWindow> VisibleWindows() {
  std::set<ShownWindow> found;
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(CommandRunnerWin32, ToolAndTheServerItStartsShowNoWindow) {
  test::FakeTools fake;
  fake.On("adb", "start-server", "pid\nspawn fork-server\nawait looked\nout started\\n");
  fake.On("adb", "fork-server", "pidfile server\nhang");
  const std::set<ShownWindow> before = VisibleWindows();

  std::atomic<bool> done{false};
  Capture capture;
  std::thread run([&] {
    capture = RunCommandCapture({"adb", {"start-server"}}, 20s);
    done = true;
  });
  std::set<ShownWindow> seen;
  int looksWhileBothRun = 0;
  while (!done) {  // looks while the tool and its server run; the tool ends once looked at enough
    const bool serverRuns = !fake.Pids("server").empty();
    for (const ShownWindow& window : VisibleWindows()) {
      if (!before.count(window)) seen.insert(window);
    }
    if (serverRuns && ++looksWhileBothRun == 10) fake.Signal("looked");
    std::this_thread::sleep_for(20ms);
  }
  run.join();

  const std::size_t line = capture.text.find('\n');
  ASSERT_NE(line, std::string::npos) << capture.text;
  const unsigned long tool = std::stoul(capture.text), server = std::stoul(capture.text.substr(line + 1));
  ASSERT_NE(server, 0u) << capture.text;
  test::EndProcess(server);
  EXPECT_FALSE(capture.timedOut);
  // Other test programs may show their dialogs meanwhile: those are neither ours nor consoles.
  for (const ShownWindow& window : seen) {
    EXPECT_NE(window.pid, tool) << window.className;
    EXPECT_NE(window.pid, server) << window.className;
    EXPECT_EQ(window.className.find("Console"), std::string::npos) << window.className;
  }
}

}  // namespace
}  // namespace droplet
