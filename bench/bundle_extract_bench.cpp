// Unpacking a 100 MiB bundle: Droplet's zip reader (every entry to a file of its own) against
// Info-ZIP's unzip of the same archive into a fresh folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tools/zip/zip_archive.h"

namespace {

namespace fs = std::filesystem;

// A bundle-like archive (made once): a base of half noise and half text, config splits, an OBB.
const std::string& Archive() {
  static const std::string path = [] {
    const fs::path dir = fs::temp_directory_path() / "droplet-bench-bundle";
    fs::create_directories(dir / "in/splits");
    std::mt19937 random(1);
    const auto write = [&](const std::string& name, std::size_t noise, std::size_t text) {
      std::string bytes(noise, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      for (std::size_t i = 0; i < text; ++i) bytes += "android:layout_width=\"match_parent\" "[i % 37];
      std::FILE* out = std::fopen((dir / "in" / name).string().c_str(), "wb");
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    };
    write("splits/base-master.apk", 30 << 20, 30 << 20);
    write("splits/base-arm64_v8a.apk", 15 << 20, 5 << 20);
    write("splits/base-xxhdpi.apk", 10 << 20, 0);
    write("main.obb", 10 << 20, 0);
    const std::string archive = (dir / "bundle.apks").string();
    fs::remove(archive);
    const std::string command = "cd '" + (dir / "in").string() + "' && zip -q -r '" + archive + "' .";
    if (std::system(command.c_str()) != 0) std::abort();
    return archive;
  }();
  return path;
}

fs::path FreshOutput() {
  const fs::path out = fs::temp_directory_path() / "droplet-bench-bundle" / "out";
  fs::remove_all(out);
  fs::create_directories(out);
  return out;
}

void ZipReaderExtract(benchmark::State& state) {
  const std::string& archive = Archive();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = FreshOutput();
    state.ResumeTiming();
    const droplet::ZipListing listing = droplet::ListZip(archive);
    int n = 0;
    for (const droplet::ZipEntry& entry : listing.entries) {
      if (entry.IsDirectory()) continue;
      if (!droplet::ExtractZipEntry(archive, entry, (out / std::to_string(++n)).string()).ok) state.SkipWithError("extract");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (100 << 20));
}

void UnzipExtract(benchmark::State& state) {
  const std::string& archive = Archive();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = FreshOutput();
    const std::string command = "unzip -q -o '" + archive + "' -d '" + out.string() + "'";
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("unzip");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (100 << 20));
}

BENCHMARK(ZipReaderExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(UnzipExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
