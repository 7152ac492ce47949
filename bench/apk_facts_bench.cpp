// Reading the facts of a 100 MiB APK: Droplet's reader against `aapt dump badging` of the same
// file. The APK is ApiDemos (from scripts/setup's cache) with a 100 MiB stored asset added, as
// large apps carry. Counted per read: the bytes the reader read against what the facts need (the
// central directory and the entries read), the kernel's count of this process's reads, and the
// peak of the whole heap during a read against the resource table's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "apk/apk_reader.h"
#include "tools/command_runner.h"
#include "tools/zip/zip_archive.h"

// The heap in use and its peak, over every allocation of the process: malloc itself is replaced,
// so that zlib's inflate state and the C library's buffers count as well as operator new's.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
// Signed: a block from an allocator not replaced here (valloc) may be freed through free.
std::atomic<std::ptrdiff_t> heapInUse{0}, heapPeak{0};
// Off while a read is timed: the count costs a few atomic operations per block. A block taken
// while off and freed while on is not in the count, so counting is switched on only between reads.
std::atomic<bool> counting{false};

void* Counted(void* p) {
  if (!p || !counting.load(std::memory_order_relaxed)) return p;
  const std::ptrdiff_t now = heapInUse += static_cast<std::ptrdiff_t>(malloc_usable_size(p));
  std::ptrdiff_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void Uncount(void* p) {
  if (p && counting.load(std::memory_order_relaxed)) heapInUse -= static_cast<std::ptrdiff_t>(malloc_usable_size(p));
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return Counted(__libc_calloc(count, size)); }
void* realloc(void* p, std::size_t size) {
  Uncount(p);
  void* q = __libc_realloc(p, size);
  if (!q && size != 0 && p) return Counted(p), nullptr;  // the old block stays
  return Counted(q);
}
void* memalign(std::size_t alignment, std::size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  Uncount(p);
  __libc_free(p);
}
}

namespace {

namespace fs = std::filesystem;

// The bytes this process has read through read() and its kind, from /proc/self/io.
std::uint64_t BytesReadByProcess() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

// ApiDemos with a 100 MiB stored asset (made once); empty when ApiDemos is not cached.
const std::string& LargeApk() {
  static const std::string path = []() -> std::string {
    const fs::path source = fs::path(DROPLET_TEST_APKS) / "ApiDemos-debug.apk";
    if (!fs::exists(source)) return {};
    const fs::path dir = fs::temp_directory_path() / "droplet-bench-apk";
    const fs::path apk = dir / "large.apk";
    if (fs::exists(apk) && fs::file_size(apk) > (100u << 20)) return apk.string();
    fs::create_directories(dir / "assets");
    std::string noise(100u << 20, '\0');
    std::mt19937 random(1);
    for (char& c : noise) c = static_cast<char>(random());
    std::ofstream(dir / "assets/big.bin", std::ios::binary) << noise;
    fs::copy_file(source, apk, fs::copy_options::overwrite_existing);
    const std::string command = "cd '" + dir.string() + "' && zip -q -0 large.apk assets/big.bin";
    if (std::system(command.c_str()) != 0) return {};
    return apk.string();
  }();
  return path;
}

std::uint64_t ResourceTableSize(const std::string& apk) {
  const droplet::ZipListing listing = droplet::ListZip(apk);
  const droplet::ZipEntry* entry = droplet::ZipIndex(listing.entries).Find("resources.arsc");
  return entry ? entry->size : 0;
}

// The most the facts' read may read: the archive from its central directory to its end (with the
// end record), and the manifest, the table and the icon's PNG, each from its local header to the
// end of its data.
std::uint64_t NeededBytes(const std::string& apk, const droplet::ApkFacts& facts) {
  const droplet::ZipListing listing = droplet::ListZip(apk);
  const droplet::ZipIndex index(listing.entries);
  std::uint64_t needed = listing.archiveSize - listing.directoryOffset;
  for (const std::string& name : {std::string("AndroidManifest.xml"), std::string("resources.arsc"), facts.icon->image.path,
                                  facts.icon->foreground.path, facts.icon->background.path}) {
    if (const droplet::ZipEntry* entry = name.empty() ? nullptr : index.Find(name)) {
      needed += entry->dataOffset + entry->compressedSize - entry->localHeaderOffset;
    }
  }
  return needed;
}

double SecondsOf(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration times Droplet's read; aapt's run of the same file, untimed, goes beside it.
void ReadApkFacts(benchmark::State& state) {
  const std::string& apk = LargeApk();
  if (apk.empty()) {
    state.SkipWithError("missing build/test-apks/ApiDemos-debug.apk: run scripts/setup");
    return;
  }
  const double tableSize = static_cast<double>(ResourceTableSize(apk));
  double ours = 0, aapt = 0, listing = 0, fileBytes = 0, readerBytes = 0, heap = 0, needed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    aapt += SecondsOf([&] {
      const droplet::Capture capture =
          droplet::RunCommandCapture(droplet::ToolCommand{"aapt", {"dump", "badging", apk}}, std::chrono::seconds(60));
      if (capture.text.find("package: name='io.appium.android.apis'") == std::string::npos) std::abort();
    });
    // The zip reader's listing alone, which the facts' read begins with.
    listing += SecondsOf([&] {
      if (!droplet::ListZipDirectory(apk).ok) std::abort();
    });
    const std::uint64_t readBefore = BytesReadByProcess();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const droplet::ApkReadResult read = droplet::ReadApkFacts(apk);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    fileBytes += static_cast<double>(BytesReadByProcess() - readBefore);
    if (read.error != droplet::ApkError::None || !read.facts.icon) std::abort();
    // The same read again, untimed, with every block of the heap counted.
    const std::ptrdiff_t heapBefore = heapInUse.load();
    heapPeak = heapBefore;
    counting = true;
    const bool counted = droplet::ReadApkFacts(apk).error == droplet::ApkError::None;
    counting = false;
    if (!counted) std::abort();
    heap = std::max(heap, static_cast<double>(heapPeak.load() - heapBefore));
    readerBytes += static_cast<double>(read.bytesRead);
    needed = static_cast<double>(NeededBytes(apk, read.facts));
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["aapt_ms"] = aapt / n * 1000;
  state.counters["of_aapt"] = aapt / ours;  // how many times faster than aapt
  state.counters["list_ms"] = listing / n * 1000;
  state.counters["of_aapt_past_list"] = aapt / (ours - listing);  // the APK layer's own share
  state.counters["file_bytes"] = fileBytes / n;
  state.counters["reader_bytes"] = readerBytes / n;
  state.counters["needed_bytes"] = needed;
  state.counters["reader/needed"] = readerBytes / n / needed;  // at most 1: nothing else read
  state.counters["file/needed"] = fileBytes / n / needed;      // the kernel's count, with the streams' fills
  state.counters["apk_bytes"] = static_cast<double>(fs::file_size(apk));
  state.counters["arsc_bytes"] = tableSize;
  state.counters["peak_heap/arsc"] = heap / tableSize;
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(ReadApkFacts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most);

}  // namespace

BENCHMARK_MAIN();
