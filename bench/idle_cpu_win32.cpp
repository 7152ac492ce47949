// An idle Droplet under Wine: the CPU time that Droplet.exe's process and the wineserver spend over
// an idle minute, against the same for the empty dialog (bench/baseline_dialog_win32.cpp). Droplet
// has one ready fake device and its tracker, which reports it once and then says nothing.
//
// The times come from Linux's /proc through Wine's drive Z:. Wine opens files in the wineserver, so
// Z:\proc\self\stat is the wineserver's of this prefix, and names its process id (a folder, though,
// is listed in the calling process, where "self" is the caller). A program's own process is the one
// whose command line names its .exe and whose environment has this prefix's WINEPREFIX. Each
// process's time is the sum of its threads' run time (/proc/PID/task/TID/schedstat, nanoseconds).
//
//   idle_cpu_bench_win32 [SECONDS [ROUNDS]]   60 seconds idle, 1 round by default
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/startup_script.h"
#include "tests/support/fake_tools.h"
#include "tests/ui/droplet_process_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;

std::string ReadUnixFile(const std::string& path) {
  std::ifstream file("Z:" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Names of the entries of a /proc folder.
std::vector<std::string> UnixFolder(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(("Z:" + path + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (found.cFileName[0] != '.') names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The run time of every thread of the process at `proc` (\proc\PID), in nanoseconds.
double RunNanoseconds(const std::string& proc) {
  double total = 0;
  for (const std::string& task : UnixFolder(proc + "\\task")) {
    total += std::atof(ReadUnixFile(proc + "\\task\\" + task + "\\schedstat").c_str());
  }
  return total;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The wineserver's /proc folder.
std::string ServerProc() {
  const std::string stat = ReadUnixFile("\\proc\\self\\stat");
  return "\\proc\\" + stat.substr(0, stat.find(' '));
}

std::string PrefixEntry() {
  std::istringstream environment(ReadUnixFile("\\proc\\self\\environ"));
  for (std::string entry; std::getline(environment, entry, '\0');) {
    if (entry.rfind("WINEPREFIX=", 0) == 0) return entry;
  }
  return {};
}

// The Linux process of the Wine program named `exeName` in this prefix.
std::optional<std::string> UnixProcessOf(const std::string& exeName, const std::string& prefixEntry) {
  for (const std::string& pid : UnixFolder("\\proc")) {
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string proc = "\\proc\\" + pid;
    if (Lower(ReadUnixFile(proc + "\\cmdline")).find(Lower(exeName)) == std::string::npos) continue;
    const std::string environment = ReadUnixFile(proc + "\\environ");
    if (environment.find(prefixEntry + '\0') != std::string::npos) return proc;
  }
  return std::nullopt;
}

struct IdleCost {
  double programMs = -1;
  double serverMs = -1;
  double trackerMs = 0;  // the fake adb's tracker, Droplet's child (not in the total)
  double Total() const { return programMs + serverMs; }
};

// Starts the program, waits until its dialog shows and its start-up's tools are done, then measures
// `idle` of nothing happening; the result is scaled to a minute.
IdleCost MeasureIdle(const std::string& exe, std::chrono::seconds idle) {
  IdleCost cost;
  DropletProcess program(exe, "");
  if (!program.Started()) return cost;
  program.Resume();
  const HWND dialog = program.WaitForDialog(60s);
  if (!dialog) return cost;
  Sleep(3000);
  const std::string name = exe.substr(exe.find_last_of("\\/") + 1);
  const std::optional<std::string> proc = UnixProcessOf(name, PrefixEntry());
  if (proc) {
    const std::string server = ServerProc();
    const std::string tracker = UnixProcessOf("adb.exe", PrefixEntry()).value_or("\\proc\\none");
    const double tracker0 = RunNanoseconds(tracker);
    const double program0 = RunNanoseconds(*proc), server0 = RunNanoseconds(server);
    Sleep(static_cast<DWORD>(idle.count() * 1000));
    const double program1 = RunNanoseconds(*proc), server1 = RunNanoseconds(server);
    const double perMinute = 60.0 / static_cast<double>(idle.count());
    cost.programMs = (program1 - program0) / 1e6 * perMinute;
    cost.serverMs = (server1 - server0) / 1e6 * perMinute;
    cost.trackerMs = (RunNanoseconds(tracker) - tracker0) / 1e6 * perMinute;
  }
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  program.WaitForExit(30s);
  return cost;
}

std::string Beside(const std::string& exe, const char* name) { return exe.substr(0, exe.find_last_of("\\/") + 1) + name; }

int Run(std::chrono::seconds idle, int rounds) {
  FakeTools tools;
  ScriptBenchDevices(tools, 1);
  tools.On("adb", "track-devices", TrackerFrame({BenchSerial(0) + "\tdevice"}) + "\nsleep 3600000");
  char own[MAX_PATH * 4] = {};
  GetModuleFileNameA(nullptr, own, sizeof own);
  const std::string baseline = Beside(own, "baseline_dialog_win32.exe");
  const std::string droplet = DropletExePath();
  std::printf("| round | empty dialog: process + wineserver (ms/min) | Droplet: process + wineserver (ms/min) | ratio | Droplet's tracker child (ms/min) |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (int round = 1; round <= rounds; ++round) {
    const IdleCost empty = MeasureIdle(baseline, idle);
    const IdleCost shown = MeasureIdle(droplet, idle);
    if (empty.programMs < 0 || shown.programMs < 0) {
      std::fprintf(stderr, "a program did not show, or its Linux process was not found\n");
      return 1;
    }
    std::printf("| %d | %.0f + %.0f = %.0f | %.0f + %.0f = %.0f | %.2f | %.0f |\n", round, empty.programMs,
                empty.serverMs, empty.Total(), shown.programMs, shown.serverMs, shown.Total(),
                shown.Total() / empty.Total(), shown.trackerMs);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::atol(argv[1]) : 60;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
  return droplet::test::Run(std::chrono::seconds(std::max(1L, seconds)), std::max(1, rounds));
}
