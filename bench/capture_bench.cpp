// What a capture costs beyond the pipe it reads, in ratios measured within one run.
//
// 64 MiB: a child writes 64 MiB; RunCommandCapture and RunCommandCaptureUtf8 read it. Each
// capture's iteration also runs, untimed and right before it, the floors it is compared with:
//   of_floor    a read of the same output into a preallocated, untouched buffer of its size: the
//               pipe and the fresh pages any text of that size must touch (the fair floor)
//   of_plain    a read loop that keeps nothing (no capture that keeps the text can reach it)
//   of_capture  (UTF-8 only) the plain capture of the same output; `/cjk` is an output whose bytes
//               are two-thirds Chinese characters, split across reads
//   peak_mem/output  the rise of the peak resident size during the capture / the output size
// Each ratio is floor time / capture time: 1.0 means the capture costs nothing of its own.
//
// 1 KiB: the per-call cost. RunCommandCapture of a child that writes 1 KiB, against a bare
// posix_spawn and wait of the same child with its output on /dev/null (of_bare).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tools/command_runner.h"
#include "tools/tool_locator.h"

extern char** environ;

namespace droplet {
namespace {

constexpr std::size_t kOutputSize = std::size_t{64} << 20;
constexpr std::size_t kSmallOutputSize = 1024;
const ToolCommand kWriter{"droplet_fake_writer", {std::to_string(kOutputSize)}};
const ToolCommand kCjkWriter{"droplet_fake_writer", {std::to_string(kOutputSize), "cjk"}};
const ToolCommand kSmallWriter{"droplet_fake_writer", {std::to_string(kSmallOutputSize)}};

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
std::size_t ReadAndDiscard(const ToolCommand& writer) {
  StartedCommand started = StartCommand(writer);
  if (!started.output) return 0;
  std::array<char, kCaptureBufferSize> buffer;
  std::size_t total = 0;
  for (;;) {
    const auto [status, count] = started.output->Read(buffer, std::nullopt, {});
    if (status != CommandOutput::ReadStatus::Data) break;
    total += count;
    benchmark::DoNotOptimize(buffer.data());
  }
  return total;
}

// Reads the writer's whole output, in reads of the capture's size, into one buffer of the output's
// size allocated beforehand and never touched; the bytes read.
std::size_t ReadIntoPreallocated(const ToolCommand& writer) {
  const std::unique_ptr<char[]> text(new char[kOutputSize]);  // uninitialised: no page touched yet
  StartedCommand started = StartCommand(writer);
  if (!started.output) return 0;
  std::size_t total = 0;
  while (total < kOutputSize) {
    const std::span<char> rest(text.get() + total, std::min(kCaptureBufferSize, kOutputSize - total));
    const auto [status, count] = started.output->Read(rest, std::nullopt, {});
    if (status != CommandOutput::ReadStatus::Data) break;
    total += count;
  }
  benchmark::DoNotOptimize(text.get());
  return total;
}

double SecondsOf(auto work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PlainReadLoop(benchmark::State& state) {
  for (auto _ : state) {
    if (ReadAndDiscard(kWriter) != kOutputSize) return state.SkipWithError("short output");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
}

void PreallocatedRead(benchmark::State& state) {
  for (auto _ : state) {
    if (ReadIntoPreallocated(kWriter) != kOutputSize) return state.SkipWithError("short output");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kOutputSize));
}

template <typename Run>
void MeasureCapture(benchmark::State& state, const ToolCommand& writer, Run run, bool againstPlainCapture) {
  double plainSeconds = 0, floorSeconds = 0, plainCaptureSeconds = 0, captureSeconds = 0, peakOverOutput = 0;
  for (auto _ : state) {
    state.PauseTiming();
    plainSeconds += SecondsOf([&] { ReadAndDiscard(writer); });
    floorSeconds += SecondsOf([&] { ReadIntoPreallocated(writer); });
    if (againstPlainCapture) plainCaptureSeconds += SecondsOf([&] { RunCommandCapture(writer); });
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
  state.counters["of_floor"] = floorSeconds / captureSeconds;
  state.counters["of_plain"] = plainSeconds / captureSeconds;
  if (againstPlainCapture) state.counters["of_capture"] = plainCaptureSeconds / captureSeconds;
  state.counters["peak_mem/output"] = peakOverOutput;
}

void Plain(benchmark::State& state) {
  MeasureCapture(state, kWriter, [] { return RunCommandCapture(kWriter); }, false);
}
void Bounded(benchmark::State& state) {
  MeasureCapture(state, kWriter, [] { return RunCommandCapture(kWriter, std::chrono::minutes(5)); }, false);
}
void Utf8(benchmark::State& state) {
  MeasureCapture(state, kWriter, [] { return RunCommandCaptureUtf8(kWriter); }, true);
}
void Utf8Cjk(benchmark::State& state) {
  MeasureCapture(state, kCjkWriter, [] { return RunCommandCaptureUtf8(kCjkWriter, std::nullopt, CodePage::Utf8); }, true);
}

// posix_spawn and a blocking wait: what starting the child costs at the least.
bool BareSpawnAndWait(const std::string& executable) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string size = std::to_string(kSmallOutputSize);
  char* argv[] = {const_cast<char*>(executable.c_str()), const_cast<char*>(size.c_str()), nullptr};
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SmallCapture(benchmark::State& state) {
  const std::optional<std::string> writer = LocateTool(kSmallWriter.tool);
  if (!writer) return state.SkipWithError("no writer");
  double bareSeconds = 0, captureSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bool bare = false;
    bareSeconds += SecondsOf([&] { bare = BareSpawnAndWait(*writer); });
    state.ResumeTiming();
    std::optional<Capture> capture;
    captureSeconds += SecondsOf([&] { capture = RunCommandCapture(kSmallWriter); });
    if (!bare || capture->text.size() != kSmallOutputSize) return state.SkipWithError("short output");
  }
  state.counters["of_bare"] = bareSeconds / captureSeconds;
}

BENCHMARK(PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PreallocatedRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Plain)->Name("RunCommandCapture")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Bounded)->Name("RunCommandCapture/bounded")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Utf8)->Name("RunCommandCaptureUtf8")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Utf8Cjk)->Name("RunCommandCaptureUtf8/cjk")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SmallCapture)->Name("RunCommandCapture/1KiB")->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(400);

}  // namespace
}  // namespace droplet

BENCHMARK_MAIN();
