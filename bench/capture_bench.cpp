// Capture throughput: a child writes 64 MiB; RunCommandCapture and RunCommandCaptureUtf8 read it,
// against a plain read loop over the same child's pipe that keeps nothing. Also the peak memory
// of each capture over the output's size. The ratios come last.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tools/command_runner.h"

namespace droplet {
namespace {

constexpr std::size_t kOutputSize = std::size_t{64} << 20;
const ToolCommand kWriter{"droplet_fake_writer", {std::to_string(kOutputSize)}};

// Linux: the peak resident size is reset by writing 5 to clear_refs, and read from status.
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void PlainReadLoop(benchmark::State& state) {
  std::array<char, kCaptureBufferSize> buffer;
  for (auto _ : state) {
    StartedCommand started = StartCommand(kWriter);
    if (!started.output) return state.SkipWithError("the writer did not start");
    std::size_t total = 0, count = 0;
    while (started.output->Read(buffer.data(), buffer.size(), count, std::nullopt) ==
           CommandOutput::ReadStatus::Data) {
      total += count;
      benchmark::DoNotOptimize(buffer.data());
    }
    if (total != kOutputSize) return state.SkipWithError("short output");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
}

template <typename Run>
void MeasureCapture(benchmark::State& state, Run run) {
  double peakOverOutput = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakResident();
    const long before = StatusKilobytes("VmRSS");
    state.ResumeTiming();
    std::optional<Capture> capture = run();
    state.PauseTiming();
    const long peak = StatusKilobytes("VmHWM");
    // The writer's last byte is no whitespace, so trimming takes nothing off.
    if (capture->text.size() != kOutputSize) return state.SkipWithError("short capture");
    peakOverOutput = std::max(peakOverOutput, (peak - before) * 1024.0 / kOutputSize);
    capture.reset();  // freeing the text is the caller's business, not the capture's
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
  state.counters["peak_mem/output"] = peakOverOutput;
}

void Capture_(benchmark::State& state) {
  MeasureCapture(state, [] { return RunCommandCapture(kWriter); });
}
void CaptureBounded(benchmark::State& state) {
  MeasureCapture(state, [] { return RunCommandCapture(kWriter, std::chrono::minutes(5)); });
}
void CaptureUtf8(benchmark::State& state) {
  MeasureCapture(state, [] { return RunCommandCaptureUtf8(kWriter); });
}

BENCHMARK(PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Capture_)->Name("RunCommandCapture")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CaptureBounded)->Name("RunCommandCapture/bounded")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CaptureUtf8)->Name("RunCommandCaptureUtf8")->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints each capture's throughput as a share of the plain loop's once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
      seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto plain = seconds_.find("PlainReadLoop");
    if (plain == seconds_.end()) return;
    for (const auto& [name, time] : seconds_) {
      if (name != plain->first) std::printf("%-28s %.2f of the plain loop's throughput\n", name.c_str(), plain->second / time);
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace
}  // namespace droplet

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  droplet::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
