// Capture throughput: a child writes 64 MiB; RunCommandCapture and RunCommandCaptureUtf8 read it,
// against a plain read loop over the same child's pipe that keeps nothing. Each capture's
// iteration also runs the plain loop (untimed) right before it, so that the ratio compares runs
// made under the same load:
//   of_plain         capture throughput / plain loop throughput (1.0: the capture costs nothing)
//   peak_mem/output  the rise of the peak resident size during the capture / the output size
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <fstream>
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

// Reads the writer's whole output through one buffer and keeps nothing; the bytes read.
std::size_t ReadAndDiscard() {
  StartedCommand started = StartCommand(kWriter);
  if (!started.output) return 0;
  std::array<char, kCaptureBufferSize> buffer;
  std::size_t total = 0, count = 0;
  while (started.output->Read(buffer.data(), buffer.size(), count, std::nullopt) == CommandOutput::ReadStatus::Data) {
    total += count;
    benchmark::DoNotOptimize(buffer.data());
  }
  return total;
}

double SecondsOf(auto work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainReadLoop(benchmark::State& state) {
  for (auto _ : state) {
    if (ReadAndDiscard() != kOutputSize) return state.SkipWithError("short output");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
}

template <typename Run>
void MeasureCapture(benchmark::State& state, Run run) {
  double plainSeconds = 0, captureSeconds = 0, peakOverOutput = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plainSeconds += SecondsOf(ReadAndDiscard);
    ResetPeakResident();
    const long before = StatusKilobytes("VmRSS");
    state.ResumeTiming();

    std::optional<Capture> capture;
    captureSeconds += SecondsOf([&] { capture = run(); });

    state.PauseTiming();
    const long peak = StatusKilobytes("VmHWM");
    // The writer's last byte is no whitespace, so trimming takes nothing off.
    if (capture->text.size() != kOutputSize) return state.SkipWithError("short capture");
    peakOverOutput = std::max(peakOverOutput, (peak - before) * 1024.0 / kOutputSize);
    capture.reset();  // freeing the text is the caller's business, not the capture's
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
  state.counters["of_plain"] = plainSeconds / captureSeconds;
  state.counters["peak_mem/output"] = peakOverOutput;
}

void Plain(benchmark::State& state) {
  MeasureCapture(state, [] { return RunCommandCapture(kWriter); });
}
void Bounded(benchmark::State& state) {
  MeasureCapture(state, [] { return RunCommandCapture(kWriter, std::chrono::minutes(5)); });
}
void Utf8(benchmark::State& state) {
  MeasureCapture(state, [] { return RunCommandCaptureUtf8(kWriter); });
}

BENCHMARK(PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Plain)->Name("RunCommandCapture")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Bounded)->Name("RunCommandCapture/bounded")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Utf8)->Name("RunCommandCaptureUtf8")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace droplet

BENCHMARK_MAIN();
