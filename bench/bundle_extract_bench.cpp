// Unpacking a 100 MiB bundle: Droplet's zip reader (every entry to a file of its own) against
// Info-ZIP's unzip of the same archive into a fresh folder. And bundles of very many entries:
// refused by their count, looked up by name, and at the bound unpacked the way an install does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "tools/bundle/bundle_layout.h"
#include "tools/bundle/bundle_limits.h"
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

// An .apks of `count` one-byte stored splits (made once per count with Python's zipfile):
// splits/base-master.apk and splits/base-s1.apk ..., none of them an ABI or a density.
const std::string& ManyEntries(int count) {
  static std::map<int, std::string> made;
  std::string& path = made[count];
  if (path.empty()) {
    const fs::path dir = fs::temp_directory_path() / "droplet-bench-bundle";
    fs::create_directories(dir);
    path = (dir / ("many-" + std::to_string(count) + ".apks")).string();
    const std::string command =
        "python3 -c \"import zipfile,sys\n"
        "with zipfile.ZipFile(sys.argv[1],'w') as z:\n"
        "  z.writestr('splits/base-master.apk','b')\n"
        "  for i in range(1,int(sys.argv[2])): z.writestr('splits/base-s%d.apk'%i,'s')\" '" +
        path + "' " + std::to_string(count);
    if (std::system(command.c_str()) != 0) std::abort();
  }
  return path;
}

std::vector<std::string> NamesOf(const std::vector<droplet::ZipEntry>& entries) {
  std::vector<std::string> names;
  for (const droplet::ZipEntry& entry : entries) names.push_back(entry.name);
  return names;
}

// A bundle of too many entries: refused on its end record, before the directory is read.
void ManyEntriesRefused(benchmark::State& state) {
  const std::string& archive = ManyEntries(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const droplet::ZipListing listing = droplet::ListZip(archive, droplet::BundleZipLimits());
    if (listing.error != droplet::ZipError::TooManyEntries) state.SkipWithError("not refused");
  }
}

// Every entry looked up by name, as the layout and the unpacking do: through an index sorted once
// (`ZipIndex`), or with a scan of the list per name (how the reader looked entries up before).
void LookUps(benchmark::State& state, bool indexed) {
  const droplet::ZipListing listing = droplet::ListZip(ManyEntries(static_cast<int>(state.range(0))));
  const std::vector<std::string> names = NamesOf(listing.entries);
  for (auto _ : state) {
    std::size_t found = 0;
    if (indexed) {
      const droplet::ZipIndex index(listing.entries);
      for (const std::string& name : names) found += index.Find(name) != nullptr;
    } else {
      for (const std::string& name : names) {
        found += std::find_if(listing.entries.begin(), listing.entries.end(),
                              [&](const droplet::ZipEntry& e) { return e.name == name; }) != listing.entries.end();
      }
    }
    if (found != names.size()) state.SkipWithError("lost an entry");
  }
}

// A bundle at the bound, as an install on a device that tells nothing reads it: listed, its layout
// read, every split chosen, each looked up and unpacked to a file of its own.
void BundleAtTheBound(benchmark::State& state) {
  const std::string& archive = ManyEntries(static_cast<int>(droplet::kMaxBundleEntries));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path out = FreshOutput();
    state.ResumeTiming();
    const droplet::ZipListing listing = droplet::ListZip(archive, droplet::BundleZipLimits());
    const droplet::BundleKind kind = droplet::BundleKindOfContent(listing.entries);
    const droplet::SplitChoice choice = droplet::ChooseBundleApks(droplet::ReadBundleLayout(kind, listing.entries, "", droplet::CodePage::Utf8), {});
    const droplet::ZipIndex index(listing.entries);
    int n = 0;
    for (const std::string& name : choice.entries) {
      if (!droplet::ExtractZipEntry(archive, *index.Find(name), (out / std::to_string(++n)).string()).ok) {
        state.SkipWithError("extract");
      }
    }
    if (n != static_cast<int>(droplet::kMaxBundleEntries)) state.SkipWithError("not every split chosen");
  }
}

BENCHMARK(ManyEntriesRefused)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LookUps, indexed, true)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LookUps, scanned, false)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BundleAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(ZipReaderExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(UnzipExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
