// One 50 MiB APK through the real adb onto 4 fake devices at once ("all ready devices") against
// the same install onto one device; ends with the ratio of the two, measured in this run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "operations/install_executor.h"
#include "operations/operation_sink.h"
#include "tests/e2e/fake_device.h"
#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"
#include "tests/support/private_adb_server.h"

namespace droplet::test {
namespace {

constexpr int kDevices = 4;

// Members are destroyed in reverse order, so the devices end before the server they are attached
// to. A constructor that throws leaves no Bench behind; InstallOnReadyDevices reports the
// exception as a skipped run.
struct Bench {
  Bench() {
    for (int i = 0; i < kDevices; ++i) {
      devices.push_back(std::make_unique<FakeDevice>(FakeDeviceOptions{.model = "Bench " + std::to_string(i)}));
      if (!server.Attach(devices.back()->Serial(), "device")) throw std::runtime_error("a device did not attach");
      serials.push_back(devices.back()->Serial());
    }
    // A real APK with 50 MiB of incompressible assets, stored.
    apk = BuildTestApk(dir.Path(), "big", "com.droplet.bench.big");
    // The fixed seed gives the same bytes in every run, which keeps runs comparable.
    std::string noise(50u << 20, '\0');
    std::mt19937 random(3);
    for (char& c : noise) c = static_cast<char>(random());
    dir.WriteFile("big.bin", noise);
    // Changing into the directory first makes the archive entry the relative path assets/big.bin;
    // -0 stores it, so the APK really carries the full 50 MiB.
    const std::string add = "cd '" + dir.Path() + "' && mkdir -p assets && mv big.bin assets/ && zip -q -0 '" + apk + "' assets/big.bin";
    if (std::system(add.c_str()) != 0) throw std::runtime_error("zip failed");
  }
  PrivateAdbServer server;  // killed after the devices have ended
  std::vector<std::unique_ptr<FakeDevice>> devices;
  std::vector<std::string> serials;
  TempDir dir;
  std::string apk;
};

// Keeps the last log, to tell whether every install succeeded.
class LogSink : public OperationSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetLog(const std::string& text) override { log = text; }
  // Shares the field with SetLog, so the failure search sees whichever text came last.
  void ShowError(const std::string& text) override { log = text; }
  // Answers no at once, so a question cannot stall a timed run.
  bool AskYesNo(const std::string&, bool) override { return false; }
  std::string log;
};

// Shared by both benchmarks, so the APK and devices are built once, outside the timed loops.
std::unique_ptr<Bench> bench;
// Mean seconds per install round, indexed by device count, hence the extra slot. Zero means not
// measured.
double seconds[kDevices + 1] = {};

void InstallOnReadyDevices(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  if (!bench) {
    try {
      bench = std::make_unique<Bench>();
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
  }
  std::vector<TargetDevice> devices;
  for (std::size_t i = 0; i < n; ++i) devices.push_back({bench->serials[i]});
  const auto sink = std::make_shared<LogSink>();
  OperationContext context;
  context.sink = sink;
  context.codePage = CodePage::Utf8;
  context.packages = std::make_shared<KnownPackages>();
  // Planned once before the loop, so the timing covers execution alone and every iteration repeats
  // the same plan.
  const InstallPlan plan = PlanInstall(InstallRequest{devices, {bench->apk}}, *context.packages);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ExecuteInstall(plan, context);
    // The outcome is read from the log text: the word for "failed" anywhere in it marks the run as
    // an error.
    if (sink->log.find("失败") != std::string::npos) state.SkipWithError(("not installed: " + sink->log).c_str());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  seconds[n] = total / static_cast<double>(state.iterations());
  state.counters["devices"] = static_cast<double>(n);
}

// Must be registered before AdbInstallsByHand, which uses the bench built here and does not build
// its own. Real time is used because the work happens largely in other processes, which this
// thread's CPU time would miss.
BENCHMARK(InstallOnReadyDevices)->Arg(1)->Arg(kDevices)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The floor: the same installs with adb run by hand, side by side, without Droplet.
double byHandSeconds[kDevices + 1] = {};

void AdbInstallsByHand(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  if (!bench) {
    state.SkipWithError("no devices");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::jthread> installs;
    std::atomic<int> failed = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // The index is captured by value because the loop changes it while the threads run;
      // everything else outlives them.
      installs.emplace_back([&, i] {
        const std::string command = "adb -s " + bench->serials[i] + " install '" + bench->apk + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) ++failed;
      });
    }
    // Destroying a jthread joins it, so this waits for the slowest install before the clock and
    // the failure count are read.
    installs.clear();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (failed > 0) state.SkipWithError("an install by hand failed");
  }
  byHandSeconds[n] = total / static_cast<double>(state.iterations());
}

BENCHMARK(AdbInstallsByHand)->Arg(1)->Arg(kDevices)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  using droplet::test::seconds;
  // A filtered run may leave either slot at zero, and then no ratio is printed. With 2.0 s for one
  // device and 3.0 s for four it prints 1.50.
  if (seconds[1] > 0 && seconds[droplet::test::kDevices] > 0) {
    std::printf("4 devices / 1 device: %.2f (goal: at most 1.5)\n", seconds[droplet::test::kDevices] / seconds[1]);
  }
  using droplet::test::byHandSeconds;
  if (byHandSeconds[1] > 0 && byHandSeconds[droplet::test::kDevices] > 0) {
    std::printf("by hand, 4 devices / 1 device: %.2f\n", byHandSeconds[droplet::test::kDevices] / byHandSeconds[1]);
  }
  // Ends the devices and server here, not during static destruction after main.
  droplet::test::bench.reset();
  benchmark::Shutdown();
  return 0;
}
