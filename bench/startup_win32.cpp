// Start-up under Wine: from starting Droplet.exe until its dialog shows, with 0, 2 and 8 fake
// devices that each answer after a fixed delay, next to the same tool runs made one after another.
// Prints one table (the figures go into bench/README.md); takes the median of several rounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/ui/droplet_process_win32.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"

namespace droplet::test {
namespace {

using Millis = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

constexpr int kDelayMs = 100;
constexpr int kRounds = 7;
constexpr int kDeviceCounts[] = {0, 2, 8};

std::string Serial(int i) { return "BENCH" + std::to_string(i); }

void Script(FakeTools& tools, int devices) {
  const std::string sleep = "sleep " + std::to_string(kDelayMs) + "\n";
  std::string list = "out List of devices attached\\n";
  for (int i = 0; i < devices; ++i) list += Serial(i) + "\\tdevice\\n";
  tools.On("adb", "devices", sleep + list + "\\n");
  for (int i = 0; i < devices; ++i) {
    tools.On("adb", "-s " + Serial(i) + " shell getprop",
             sleep + "out [ro.product.manufacturer]: [Bench]\\n[ro.product.model]: [D" + std::to_string(i) + "]\\n");
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The listing and each device's properties, one after another, through the program's runner.
double ToolRunsAlone(int devices) {
  const auto start = std::chrono::steady_clock::now();
  RunCommandCapture(DeviceListCommand());
  for (int i = 0; i < devices; ++i) RunCommandCapture(DevicePropertiesCommand(Serial(i)));
  return Millis(std::chrono::steady_clock::now() - start).count();
}

// From the start of the process until its dialog is visible; the program is then closed.
double StartUpToDialog() {
  DropletProcess droplet("");
  if (!droplet.Started()) return -1;
  const auto start = std::chrono::steady_clock::now();
  droplet.Resume();
  HWND dialog = droplet.WaitForDialog(60s);
  const double elapsed = Millis(std::chrono::steady_clock::now() - start).count();
  if (!dialog) return -1;
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  droplet.WaitForExit(30s);
  return elapsed;
}

int Run() {
  std::printf("| devices | tool runs alone (ms) | start-up to dialog shown (ms) | ratio |\n");
  std::printf("|---:|---:|---:|---:|\n");
  for (const int devices : kDeviceCounts) {
    FakeTools tools;
    Script(tools, devices);
    ToolRunsAlone(devices);  // warm-up: the first start of a program under Wine is slower
    StartUpToDialog();
    std::vector<double> alone, startUp;
    for (int round = 0; round < kRounds; ++round) {
      alone.push_back(ToolRunsAlone(devices));
      const double shown = StartUpToDialog();
      if (shown < 0) {
        std::fprintf(stderr, "the dialog did not show\n");
        return 1;
      }
      startUp.push_back(shown);
    }
    const double a = Median(alone), s = Median(startUp);
    std::printf("| %d | %.0f | %.0f | %.2f |\n", devices, a, s, s / a);
  }
  return 0;
}

}  // namespace
}  // namespace droplet::test

int main() {
  return droplet::test::Run();
}
