// The live device list with the real adb and fake devices on loopback:
// - ConnectToLabel: from "adb connect" of a device that answers getprop after 100 ms to its label
//   in the watcher's list, next to what that costs by hand (the device's own getprop through adb
//   plus one "adb devices"), measured in the same run;
// - IdleMinute: the CPU time the watcher (this process and the tracker child) spends while nothing
//   changes, per minute;
//   and the wake-ups of this process's threads but the benchmark's own, per second;
// - StartupWithAHungDevice: OnInitDialog with one device that never answers getprop and one that
//   does, against StartupWithEveryDeviceAnswering (two that do); the program ends with the ratio.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_watcher.h"
#include "tests/e2e/fake_device.h"
#include "tests/support/private_adb_server.h"
#include "tests/ui/recording_view.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

constexpr int kGetpropDelayMs = 100;

double Elapsed(Clock::time_point since) { return Seconds(Clock::now() - since).count(); }

// Waits until the watcher's list satisfies `done`, woken by the watcher itself.
class ListWaiter {
 public:
  explicit ListWaiter(DeviceWatcher& watcher) : watcher_(watcher) {
    watcher_.SetListener([this] {
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    });
  }
  ~ListWaiter() { watcher_.SetListener({}); }
  template <typename Done>
  bool Wait(Done done, std::chrono::seconds bound = 30s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return done(watcher_.Devices()); });
  }

 private:
  DeviceWatcher& watcher_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

bool HasLabel(const DeviceList& devices, const std::string& serial, const std::string& label) {
  const Device* device = FindDevice(devices, serial);
  return device && device->label == label;
}

void ConnectToLabel(benchmark::State& state) {
  PrivateAdbServer server;
  FakeDevice device({.manufacturer = "Bench", .model = "Live", .getpropDelayMs = kGetpropDelayMs});
  DeviceWatcher watcher;
  watcher.StartTracking();
  watcher.WaitForStartup(10s);
  ListWaiter waiter(watcher);
  double byHand = 0;
  int rounds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    RunCommandCapture({"adb", {"connect", device.Serial()}}, 10s);
    if (!waiter.Wait([&](const DeviceList& d) { return HasLabel(d, device.Serial(), "BenchLive"); })) {
      state.SkipWithError("the label did not come");
      break;
    }
    state.SetIterationTime(Elapsed(start));

    // By hand, while the device is attached: its own query, then one listing.
    const auto manual = Clock::now();
    RunCommandCapture(DevicePropertiesCommand(device.Serial()), 10s);
    RunCommandCapture(DeviceListCommand(), 10s);
    byHand += Elapsed(manual);
    ++rounds;

    server.Detach(device.Serial());
    if (!waiter.Wait([&](const DeviceList& d) { return FindDevice(d, device.Serial()) == nullptr; })) {
      state.SkipWithError("the device did not go");
      break;
    }
  }
  if (rounds > 0) state.counters["query_plus_listing_ms"] = 1000 * byHand / rounds;
}

// CPU seconds of every thread of a process, from /proc/PID/task/*/schedstat (nanoseconds on the CPU).
double ProcessCpu(const std::string& pid) {
  double total = 0;
  const std::string tasks = "/proc/" + pid + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
      double nanoseconds = 0;
      if (in >> nanoseconds) total += nanoseconds / 1e9;
    }
    closedir(dir);
  }
  return total;
}

// How often the threads of this process but the calling one gave up the CPU (each wake-up ends so).
double ContextSwitchesOfOtherThreads() {
  double total = 0;
  const std::string self = std::to_string(gettid());
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.' || entry->d_name == self) continue;
      std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/status");
      for (std::string line; std::getline(in, line);) {
        if (line.find("ctxt_switches:") != std::string::npos) total += std::atof(line.substr(line.find(':') + 1).c_str());
      }
    }
    closedir(dir);
  }
  return total;
}

// This process's adb children (the tracker).
std::vector<std::string> AdbChildren() {
  std::vector<std::string> children;
  const std::string self = std::to_string(getpid());
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const std::string pid = entry->d_name;
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream in("/proc/" + pid + "/stat");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::size_t end = text.rfind(')');
      if (end == std::string::npos || end + 2 > text.size()) continue;
      std::istringstream fields(text.substr(end + 2));
      std::string stateField, ppid;
      fields >> stateField >> ppid;
      std::ifstream comm("/proc/" + pid + "/comm");
      std::string name;
      comm >> name;
      if (ppid == self && name == "adb") children.push_back(pid);  // not the fake device
    }
    closedir(proc);
  }
  return children;
}

// The CPU time of this process and of `children`; the children are found beforehand, so that the
// search is not counted.
double WatcherCpu(const std::vector<std::string>& children) {
  double total = ProcessCpu(std::to_string(getpid()));
  for (const std::string& pid : children) total += ProcessCpu(pid);
  return total;
}

void IdleMinute(benchmark::State& state) {
  PrivateAdbServer server;
  FakeDevice device({.manufacturer = "Bench", .model = "Idle"});
  if (!server.Attach(device.Serial(), "device")) return state.SkipWithError("the device did not attach");
  const auto idle = std::chrono::seconds(state.range(0));
  for (auto _ : state) {
    DeviceWatcher watcher;
    watcher.StartTracking();
    watcher.WaitForStartup(10s);
    ListWaiter waiter(watcher);
    waiter.Wait([&](const DeviceList& d) { return HasLabel(d, device.Serial(), "BenchIdle"); });
    std::this_thread::sleep_for(1s);  // the tracker is up and has sent its first frame
    const std::vector<std::string> children = AdbChildren();
    if (children.empty()) state.SkipWithError("no tracker runs");
    const double before = WatcherCpu(children);
    const double switchesBefore = ContextSwitchesOfOtherThreads();
    std::this_thread::sleep_for(idle);
    const double used = WatcherCpu(children) - before;
    state.counters["wakeups_per_second"] =
        (ContextSwitchesOfOtherThreads() - switchesBefore) / static_cast<double>(idle.count());
    state.counters["trackers"] = static_cast<double>(children.size());
    state.counters["cpu_ms_per_idle_minute"] = 1000 * used * 60 / static_cast<double>(idle.count());
  }
}

// Mean start-up times of the two cases, for the ratio printed at the end.
double hungMeanMs = 0, answeringMeanMs = 0;

// OnInitDialog of a fresh dialog over two devices, until it returns (the dialog is shown then).
void StartupWithTwoDevices(benchmark::State& state, bool oneHangs, double& meanMs) {
  PrivateAdbServer server;
  FakeDevice first({.manufacturer = "Hung", .getpropHangs = oneHangs});
  FakeDevice ready({.manufacturer = "Bench", .model = "Ready"});
  if (!server.Attach(first.Serial(), "device") || !server.Attach(ready.Serial(), "device")) {
    return state.SkipWithError("a device did not attach");
  }
  double total = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    RecordingView view;
    CDropletDlg dialog(view, DialogOptions{});
    dialog.OnInitDialog();
    const double elapsed = Elapsed(start);
    state.SetIterationTime(elapsed);
    total += elapsed;
    if (dialog.Devices().size() != 2) state.SkipWithError("not both devices were listed");
  }
  if (state.iterations() > 0) meanMs = 1000 * total / static_cast<double>(state.iterations());
}

void StartupWithAHungDevice(benchmark::State& state) { StartupWithTwoDevices(state, true, hungMeanMs); }
void StartupWithEveryDeviceAnswering(benchmark::State& state) { StartupWithTwoDevices(state, false, answeringMeanMs); }

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  using namespace droplet::test;
  benchmark::RegisterBenchmark("ConnectToLabel", ConnectToLabel)
      ->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("IdleMinute", IdleMinute)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);
  benchmark::RegisterBenchmark("StartupWithAHungDevice", StartupWithAHungDevice)
      ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StartupWithEveryDeviceAnswering", StartupWithEveryDeviceAnswering)
      ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (hungMeanMs > 0 && answeringMeanMs > 0) {
    std::printf("start-up with one hung device / with every device answering: %.2f (%.0f ms / %.0f ms)\n",
                hungMeanMs / answeringMeanMs, hungMeanMs, answeringMeanMs);
  }
  benchmark::Shutdown();
  return 0;
}
