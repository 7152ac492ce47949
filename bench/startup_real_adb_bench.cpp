// Start-up with the real adb: how long the dialog takes to list n fake devices that each answer
// getprop after 100 ms, next to the same property queries made one after another; ends with the
// ratio of 64 devices' start-up to one device's, both measured in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/fake_device.h"
#include "tests/support/private_adb_server.h"
#include "tests/ui/recording_view.h"
#include "tools/command_runner.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

constexpr int kGetpropDelayMs = 100;
constexpr int kDeviceCounts[] = {1, 8, 64};
constexpr int kOneByOneLimit = 8;  // asking 64 devices in turn takes long and tells nothing new

// n ready devices attached to a private adb server.
struct DeviceFarm {
  explicit DeviceFarm(int n) {
    for (int i = 0; i < n; ++i) {
      devices.push_back(std::make_unique<FakeDevice>(FakeDeviceOptions{
          .manufacturer = "Bench", .model = "Device " + std::to_string(i), .getpropDelayMs = kGetpropDelayMs}));
      if (!server.Attach(devices.back()->Serial(), "device")) throw std::runtime_error("a device did not attach");
    }
  }
  PrivateAdbServer server;  // killed after the devices have ended
  std::vector<std::unique_ptr<FakeDevice>> devices;
};

// One farm at a time: the benchmarks of each n run one after the other.
std::unique_ptr<DeviceFarm> farm;

DeviceFarm* FarmOf(int n, benchmark::State& state) {
  if (!farm || static_cast<int>(farm->devices.size()) != n) {
    farm.reset();
    try {
      farm = std::make_unique<DeviceFarm>(n);
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
    }
  }
  return farm.get();
}

void StartupDeviceList(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (!FarmOf(n, state)) return;
  for (auto _ : state) {
    RecordingView view;
    CDropletDlg dialog(view, DialogOptions{});
    dialog.OnInitDialog();
    // The box adds an item for all ready devices at once when there are two or more.
    if (static_cast<int>(dialog.Devices().size()) != n) state.SkipWithError("not every device was listed");
  }
  state.counters["devices"] = n;
}

void PropertyQueriesOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DeviceFarm* devices = FarmOf(n, state);
  if (!devices) return;
  for (auto _ : state) {
    for (const auto& device : devices->devices) {
      const Capture properties = RunCommandCapture(DevicePropertiesCommand(device->Serial()), std::chrono::seconds(10));
      if (properties.text.find("[ro.product.model]") == std::string::npos) state.SkipWithError("no properties");
    }
  }
  state.counters["devices"] = n;
}

// The console report, which also keeps each start-up's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.run_name.function_name == "StartupDeviceList") {
        startup[run.counters.at("devices")] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<double, double> startup;  // devices -> seconds
};

// The same queries, all at once, each on a thread of its own: what start-up's queries cost at best.
void PropertyQueriesAtOnce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const DeviceFarm* devices = FarmOf(n, state);
  if (!devices) return;
  for (auto _ : state) {
    std::vector<std::jthread> queries;
    for (const auto& device : devices->devices) {
      queries.emplace_back([serial = device->Serial()] {
        RunCommandCapture(DevicePropertiesCommand(serial), std::chrono::seconds(10));
      });
    }
  }
  state.counters["devices"] = n;
}

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  using namespace droplet::test;
  for (int n : kDeviceCounts) {
    benchmark::RegisterBenchmark("StartupDeviceList", StartupDeviceList)
        ->Arg(n)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("PropertyQueriesAtOnce", PropertyQueriesAtOnce)
        ->Arg(n)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (n > kOneByOneLimit) continue;
    benchmark::RegisterBenchmark("PropertyQueriesOneByOne", PropertyQueriesOneByOne)
        ->Arg(n)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.startup.count(1) && reporter.startup.count(64)) {
    std::printf("start-up with 64 devices / with 1 device: %.2f\n", reporter.startup[64] / reporter.startup[1]);
  }
  farm.reset();
  benchmark::Shutdown();
  return 0;
}
