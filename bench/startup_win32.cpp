// Start-up under Wine: from resuming Droplet.exe until its dialog shows, with 0, 2 and 8 fake
// devices whose every answer (the listing and each getprop) comes after a fixed delay, against
// the baseline program (bench/baseline_dialog_win32.cpp): the same template shown empty, started
// the same way, running the same tool commands the way Droplet does, at best. The two are started
// in turn in every round, and the ratio is taken round by round. Prints one table of medians (the
// figures go into bench/README.md); the tool runs made one after another are shown beside them.
// Then the hung-device case: 2 devices, one of which never answers getprop, against the same 2
// both answering, in turn in each round; it ends with the goal's ratio. `--hung-device` runs that
// case alone.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/startup_script.h"
#include "tests/support/fake_tools.h"
#include "tests/ui/droplet_process_win32.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"

namespace droplet::test {
namespace {

using Millis = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

constexpr int kRounds = 7;
constexpr int kDeviceCounts[] = {0, 2, 8};

// The listing and each device's properties, one after another, through the program's runner.
double ToolRunsAlone(int devices) {
  const auto start = std::chrono::steady_clock::now();
  RunCommandCapture(DeviceListCommand());
  for (int i = 0; i < devices; ++i) RunCommandCapture(DevicePropertiesCommand(BenchSerial(i)));
  return Millis(std::chrono::steady_clock::now() - start).count();
}

// From the start of the process until its dialog is visible; the program is then closed.
double StartUpToDialog(const std::string& exe) {
  DropletProcess program(exe, "");
  if (!program.Started()) return -1;
  const auto start = std::chrono::steady_clock::now();
  program.Resume();
  HWND dialog = program.WaitForDialog(60s);
  const double elapsed = Millis(std::chrono::steady_clock::now() - start).count();
  if (!dialog) return -1;
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  program.WaitForExit(30s);
  return elapsed;
}

std::string Beside(const std::string& exe, const char* name) { return exe.substr(0, exe.find_last_of("\\/") + 1) + name; }

// Droplet's start-up with one of two devices hung, against the same start-up with both answering.
int RunHungDevice(const std::string& droplet) {
  const auto startUp = [&](bool hung) {
    FakeTools tools;
    if (hung) {
      ScriptBenchDevicesOneHung(tools, kHungCaseDevices);
    } else {
      ScriptBenchDevices(tools, kHungCaseDevices);
    }
    return StartUpToDialog(droplet);
  };
  startUp(false);  // warm-up
  std::vector<double> answering, hung, ratio;
  for (int round = 0; round < kRounds; ++round) {
    answering.push_back(startUp(false));
    hung.push_back(startUp(true));
    if (answering.back() < 0 || hung.back() < 0) {
      std::fprintf(stderr, "a dialog did not show\n");
      return 1;
    }
    ratio.push_back(hung.back() / answering.back());
  }
  std::printf("\nstart-up with one hung device: %.0f ms; with both devices answering: %.0f ms (medians)\n",
              Median(hung), Median(answering));
  std::printf("start-up with one hung device / with every device answering: %.2f (min %.2f, max %.2f)\n",
              Median(ratio), *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
  return 0;
}

int Run() {
  const std::string droplet = DropletExePath();
  char own[MAX_PATH * 4] = {};
  GetModuleFileNameA(nullptr, own, sizeof own);
  const std::string baseline = Beside(own, "baseline_dialog_win32.exe");
  std::printf("| devices | tool runs one by one (ms) | baseline to dialog (ms) | Droplet to dialog (ms) | ratio (min-median-max) |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (const int devices : kDeviceCounts) {
    FakeTools tools;
    ScriptBenchDevices(tools, devices);
    ToolRunsAlone(devices);  // warm-up: the first start of a program under Wine is slower
    StartUpToDialog(baseline);
    StartUpToDialog(droplet);
    std::vector<double> alone, floor, shown, ratio;
    for (int round = 0; round < kRounds; ++round) {
      alone.push_back(ToolRunsAlone(devices));
      floor.push_back(StartUpToDialog(baseline));
      shown.push_back(StartUpToDialog(droplet));
      if (floor.back() < 0 || shown.back() < 0) {
        std::fprintf(stderr, "a dialog did not show\n");
        return 1;
      }
      ratio.push_back(shown.back() / floor.back());
    }
    std::printf("| %d | %.0f | %.0f | %.0f | %.2f-%.2f-%.2f |\n", devices, Median(alone), Median(floor), Median(shown),
                *std::min_element(ratio.begin(), ratio.end()), Median(ratio), *std::max_element(ratio.begin(), ratio.end()));
    std::fflush(stdout);
  }
  return RunHungDevice(droplet);
}

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--hung-device") == 0) {
    return droplet::test::RunHungDevice(droplet::test::DropletExePath());
  }
  return droplet::test::Run();
}
