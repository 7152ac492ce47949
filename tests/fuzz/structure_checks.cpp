/*
 * Gives the fuzzer's bytes to the zip, JSON, bundle, split and device-tracking readers and aborts
 * through Require when a result breaks a rule that has to hold for whatever came in. A refusal is
 * a normal outcome, but it too has rules, such as leaving no entries behind. The bundle and split
 * checks take several values from one text, cut at NUL bytes, and a value that is absent counts as
 * empty. The zip check needs real files, so it shares one pair of scratch paths across the whole
 * process and must write, list, extract and remove in that order.
 */
#include "tests/fuzz/structure_checks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "devices/track_frames.h"
#include "tests/fuzz/require.h"
#include "tools/bundle/bundle_layout.h"
#include "tools/bundle/json_value.h"
#include "tools/bundle/split_choice.h"
#include "tools/string_rules.h"
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_file.h"

namespace droplet::fuzz {
namespace {

// The fixed part of a zip local header; the name and extra field follow it, so an entry's data
// begins at least 30 bytes after its header.
constexpr std::uint64_t kLocalHeaderSize = 30;
constexpr std::uint64_t kLargestExtracted = 256 * 1024;  // larger entries are listed, not written out
// With the size limit above, one input declares at most 4 * 256 KiB = 1 MiB of output to write.
constexpr std::size_t kMostExtracted = 4;

// The files the zip reader is given, one pair per fuzzing process, removed when it ends.
class ScratchFiles {
 public:
  // Only the names are made here; two random draws in the tag keep fuzzers running side by side
  // from sharing a file.
  ScratchFiles() {
    const std::string tag = std::to_string(std::random_device{}()) + std::to_string(std::random_device{}());
    archive_ = (std::filesystem::temp_directory_path() / ("droplet-fuzz-" + tag + ".zip")).string();
    output_ = archive_ + ".out";
  }
  ~ScratchFiles() {
    // The error_code overloads do not throw, which a destructor must not do, and a file that was
    // never written is no error.
    std::error_code ignored;
    std::filesystem::remove(archive_, ignored);
    std::filesystem::remove(output_, ignored);
  }
  // A copy would remove the files while the original still uses them.
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
  const std::string& Archive() const { return archive_; }
  const std::string& Output() const { return output_; }

 private:
  std::string archive_, output_;
};

// The pair is made on the first call and removed at normal exit; an abort runs no static
// destructors, so the files then stay on disk.
ScratchFiles& Scratch() {
  static ScratchFiles files;
  return files;
}

// Written here without the reader's own rule: what extraction below a folder must never be given.
bool EscapesFolder(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  // A colon can name a drive or a stream on Windows, and a NUL would cut the path short in a C
  // call.
  if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("/\\", start);
    // Only a whole component counts: "a/../b" and "a\..\b" escape, "a..b/c" does not.
    if (name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

// Gives one part more than there are separators, so even empty text yields one empty part and
// callers may read parts[0] unchecked. The parts are views into `text` and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Part `index` of the NUL-separated text; empty when there are fewer.
std::string_view Part(const std::vector<std::string_view>& parts, std::size_t index) {
  return index < parts.size() ? parts[index] : std::string_view();
}

DeviceTraits CheckedTraits(std::string_view abiList, std::string_view density) {
  const DeviceTraits device = ParseDeviceTraits(abiList, density);
  for (const std::string& abi : device.abis) {
    // A comma or dash left in a name would mean that the list was cut in the wrong place.
    Require(!abi.empty() && Trim(abi) == abi && abi.find_first_of(",-") == std::string::npos);
  }
  Require(device.density >= 0);
  return device;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// `part` in the order of `whole`, each item of `whole` used at most once.
bool IsInOrder(const std::vector<std::string>& part, const std::vector<SplitApk>& whole) {
  // `next` only moves forward: against a, b, c the part a, c passes and c, a fails, while a, a
  // needs two entries named a.
  std::size_t next = 0;
  for (const std::string& name : part) {
    while (next < whole.size() && whole[next].entry != name) ++next;
    if (next == whole.size()) return false;
    ++next;
  }
  return true;
}

// Writes one fixed form, without blanks and with members in their stored order, so equal values
// give equal text. It recurses as deep as the value does, which is why CheckJsonReader checks the
// depth first.
void Serialize(const JsonValue& value, std::string& out) {
  const auto quoted = [&out](std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
      // Where char is signed, a UTF-8 byte such as 0xE5 would be negative and pass for a control
      // character below.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\', out += c;
      } else if (byte < 0x20) {
        out += "\\u00", out += kHex[byte >> 4], out += kHex[byte & 0xF];
      } else {
        out += c;
      }
    }
    out += '"';
  };
  switch (value.type) {
    case JsonValue::Type::Null: out += "null"; break;
    case JsonValue::Type::Bool: out += value.boolean ? "true" : "false"; break;
    // The number's own text is written, so no rounding can make the two passes differ.
    case JsonValue::Type::Number: out += value.text; break;
    case JsonValue::Type::String: quoted(value.text); break;
    case JsonValue::Type::Array:
      out += '[';
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        if (i > 0) out += ',';
        Serialize(value.items[i], out);
      }
      out += ']';
      break;
    case JsonValue::Type::Object:
      out += '{';
      for (std::size_t i = 0; i < value.members.size(); ++i) {
        if (i > 0) out += ',';
        quoted(value.members[i].name);
        out += ':';
        Serialize(value.members[i].value, out);
      }
      out += '}';
      break;
  }
}

// How deep the deepest value lies, the document itself at 0.
int Depth(const JsonValue& value) {
  // A plain value or an empty array stays at 0; [[1]] gives 2.
  int deepest = 0;
  for (const JsonValue& item : value.items) deepest = std::max(deepest, 1 + Depth(item));
  for (const JsonMember& member : value.members) deepest = std::max(deepest, 1 + Depth(member.value));
  return deepest;
}

bool IsSafeObbPlace(std::string_view path) {
  constexpr std::string_view kFolder = "/sdcard/Android/obb/";
  if (path.substr(0, kFolder.size()) != kFolder) return false;
  // The folder alone fails too, because splitting the empty rest gives one empty part; so does a
  // doubled or trailing slash.
  for (const std::string_view part : Split(path.substr(kFolder.size()), '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\'; });
}

void CheckDevices(const DeviceList& devices) {
  for (const Device& device : devices) {
    // The state may be empty, the serial may not.
    Require(!device.serial.empty() && Trim(device.serial) == device.serial && Trim(device.state) == device.state);
    Require(device.serial.find_first_of("\t\n") == std::string::npos && device.state.find('\n') == std::string::npos);
  }
}

// The listing of the central directory alone, and each entry's local header read on its own: within
// the file, and the same as the full listing's wherever that one holds.
void CheckZipDirectory(const std::string& archive, std::uint64_t size, const ZipListing& full) {
  // Opened anew, so that BytesRead counts this listing alone; the bound on it has to be checked
  // before the local headers below add their reads.
  ZipFile file(archive);
  const ZipListing listing = ListZipDirectory(file);
  Require(listing.ok == (listing.error == ZipError::None));
  // What the directory listing refuses, the full listing must refuse as well. The reverse may
  // happen, when only a local header is bad.
  if (!listing.ok) return Require(listing.entries.empty() && !full.ok);
  // The end record, the longest tail a comment allows when the record is not last, the ZIP64
  // locator and record, and the directory: nothing else.
  Require(file.BytesRead() <= 22 + std::min<std::uint64_t>(size, 22 + 0xFFFF) + 20 + 56 + listing.directorySize);
  Require(listing.directoryOffset <= listing.endOffset && listing.endOffset < size);
  Require(!full.ok || full.entries.size() == listing.entries.size());
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    // A copy, because reading the local header fills in the data offset, which the directory alone
    // leaves at 0.
    ZipEntry entry = listing.entries[i];
    Require(entry.dataOffset == 0);
    const ZipError error = ReadZipLocalHeader(file, listing, entry);
    if (full.ok) {
      const ZipEntry& listed = full.entries[i];
      Require(error == ZipError::None && entry.name == listed.name && entry.dataOffset == listed.dataOffset &&
              entry.compressedSize == listed.compressedSize && entry.size == listed.size);
    }
    // Reached with an error only when the full listing failed too; otherwise the check above has
    // aborted.
    if (error != ZipError::None) continue;
    Require(entry.dataOffset >= entry.localHeaderOffset + kLocalHeaderSize && entry.dataOffset <= listing.directoryOffset);
    // The line above keeps this subtraction from wrapping; adding offset and size instead could
    // overflow on huge recorded sizes.
    Require(entry.compressedSize <= listing.directoryOffset - entry.dataOffset);
  }
}

}  // namespace

void CheckZipReader(std::string_view bytes) {
  const ScratchFiles& files = Scratch();
  {
    // Truncation drops what a longer earlier input left, and the inner scope closes the stream
    // before the reader opens the file.
    std::ofstream out(files.Archive(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(static_cast<bool>(out));
  }
  const ZipListing listing = ListZip(files.Archive());
  Require(listing.ok == (listing.error == ZipError::None));
  CheckZipDirectory(files.Archive(), bytes.size(), listing);
  if (!listing.ok) return Require(listing.entries.empty());
  std::size_t extracted = 0;
  for (const ZipEntry& entry : listing.entries) {
    Require(!EscapesFolder(entry.name));
    Require(entry.method == 0 || entry.method == 8);
    // Method 0 stores the bytes as they are, so both sizes must agree; 8 is deflate.
    Require(entry.method != 0 || entry.compressedSize == entry.size);
    // The offset is compared first, so the unsigned subtraction cannot wrap.
    Require(entry.localHeaderOffset <= bytes.size() && bytes.size() - entry.localHeaderOffset >= kLocalHeaderSize);
    Require(entry.dataOffset >= entry.localHeaderOffset + kLocalHeaderSize && entry.dataOffset <= bytes.size());
    Require(entry.compressedSize <= bytes.size() - entry.dataOffset);

    // Skipped entries have still passed the checks above.
    if (entry.size > kLargestExtracted || extracted == kMostExtracted) continue;
    ++extracted;
    const ZipExtractResult result = ExtractZipEntry(files.Archive(), entry, files.Output());
    std::error_code error;
    if (result.ok) {
      Require(std::filesystem::file_size(files.Output(), error) == entry.size && !error);
    } else {
      // A failed extraction must not leave a partial file.
      Require(result.error != ZipError::None && !std::filesystem::exists(files.Output(), error));
    }
    // Otherwise the next entry, if it failed, would seem to have left this output behind.
    std::filesystem::remove(files.Output(), error);
  }
  // No two entries share bytes: each one's data ends before the next one's local header.
  std::vector<const ZipEntry*> byOffset;
  for (const ZipEntry& entry : listing.entries) byOffset.push_back(&entry);
  // The directory may list entries in any order. Once sorted, comparing neighbours is enough, and
  // two entries with the same local header fail, since data begins after its header.
  std::sort(byOffset.begin(), byOffset.end(),
            [](const ZipEntry* a, const ZipEntry* b) { return a->localHeaderOffset < b->localHeaderOffset; });
  for (std::size_t i = 1; i < byOffset.size(); ++i) {
    Require(byOffset[i - 1]->dataOffset + byOffset[i - 1]->compressedSize <= byOffset[i]->localHeaderOffset);
  }
}

void CheckJsonReader(std::string_view text) {
  const std::optional<JsonValue> value = ParseJson(text);
  if (!value) return;
  Require(Depth(*value) <= kJsonMaxDepth);
  std::string written;
  Serialize(*value, written);
  // The input itself may hold blanks or other escapes, so the two written forms are compared: {
  // "a" : 1 } is written as {"a":1} both times.
  const std::optional<JsonValue> again = ParseJson(written);
  Require(again.has_value());
  std::string rewritten;
  Serialize(*again, rewritten);
  Require(rewritten == written);
}

void CheckBundleLayout(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, '\0');
  std::vector<ZipEntry> entries;
  // The entries carry names only; kind and layout are worked out without any archive data.
  for (const std::string_view name : Split(parts[0], '\n')) entries.push_back({.name = std::string(name)});
  const BundleKind kind = BundleKindOfContent(entries);
  if (kind == BundleKind::Unknown || kind == BundleKind::Apk) return;  // no layout is read for these
  const std::string manifest(kind == BundleKind::Xapk ? Part(parts, 1) : std::string_view());
  const BundleLayout layout = ReadBundleLayout(kind, entries, manifest, CodePage::Utf8);
  Require(layout.ok == layout.error.empty());
  if (!layout.ok) return;

  const ZipIndex index(entries);
  const auto inArchive = [&index](const std::string& name) { return index.Find(name) != nullptr; };
  Require(!layout.splits.empty() || !layout.standalones.empty());
  for (const SplitApk& split : layout.splits) Require(inArchive(split.entry));
  for (const std::string& standalone : layout.standalones) Require(inArchive(standalone));
  for (const ObbFile& obb : layout.obbs) Require(inArchive(obb.entry) && IsSafeObbPlace(obb.devicePath));
  // Where there are splits, the base must be known and come first.
  if (!layout.splits.empty()) Require(!layout.baseEntry.empty() && layout.splits.front().entry == layout.baseEntry);

  const SplitChoice choice = ChooseBundleApks(layout, CheckedTraits(Part(parts, 2), Part(parts, 3)));
  if (!choice.ok) return;
  if (layout.splits.empty()) {
    // Without splits, exactly one standalone APK serves the device.
    Require(choice.entries.size() == 1 && Contains(layout.standalones, choice.entries.front()));
  } else {
    Require(IsInOrder(choice.entries, layout.splits) && Contains(choice.entries, layout.baseEntry));
  }
}

void CheckSplitChooser(std::string_view text, bool dashed) {
  const std::vector<std::string_view> parts = Split(text, '\0');
  std::vector<SplitApk> splits;
  for (const std::string_view name : Split(parts[0], '\n')) {
    // Without a slash, find_last_of gives npos and adding 1 wraps to 0, which keeps the whole
    // name; "splits/base-master.apk" gives the stem "base-master".
    std::string_view stem = name.substr(name.find_last_of('/') + 1);
    if (stem.size() > 4 && stem.substr(stem.size() - 4) == ".apk") stem.remove_suffix(4);
    splits.push_back(DescribeSplit(std::string(name), stem, dashed));
  }
  const DeviceTraits device = CheckedTraits(Part(parts, 1), Part(parts, 2));
  const SplitChoice choice = ChooseSplits(splits, device);
  Require(choice.ok == choice.error.empty());
  // A refusal is allowed only for a device that lists an ABI; with an empty list the choice must
  // succeed.
  if (!choice.ok) return Require(!device.abis.empty());
  Require(IsInOrder(choice.entries, splits));
  for (const SplitApk& split : splits) {
    const bool forDevice = IsAbiQualifier(split.qualifier) || DensityOfBucket(split.qualifier) != 0;
    if (!forDevice) Require(Contains(choice.entries, split.entry));  // the base among them
  }
  // Of a module's splits for a processor, or for a screen, those of one qualifier only.
  for (const SplitApk& split : splits) {
    if (!Contains(choice.entries, split.entry)) continue;
    for (const SplitApk& other : splits) {
      if (other.module != split.module || other.qualifier == split.qualifier || !Contains(choice.entries, other.entry)) continue;
      // Needs a known ABI list, as the next check needs a density other than 0; without them
      // several may be chosen.
      Require(!(IsAbiQualifier(split.qualifier) && IsAbiQualifier(other.qualifier) && !device.abis.empty()));
      Require(!(DensityOfBucket(split.qualifier) != 0 && DensityOfBucket(other.qualifier) != 0 && device.density != 0));
    }
  }
}

void CheckTrackFrames(std::string_view bytes, std::size_t cuts) {
  TrackFrameParser whole;
  const std::vector<DeviceList> expected = whole.Feed(bytes);
  for (const DeviceList& devices : expected) CheckDevices(devices);

  // Reads of 1 to `longest` bytes, their lengths drawn from a generator seeded by `cuts`.
  const std::size_t longest = 1 + cuts % 64;
  // The standard fixes this generator's sequence, so a failing input is cut the same way on each
  // run. With `cuts` 0 each read is 1 byte, with 63 up to 64.
  std::minstd_rand lengths(static_cast<std::minstd_rand::result_type>(cuts + 1));
  TrackFrameParser cut;
  std::vector<DeviceList> frames;
  for (std::size_t at = 0; at < bytes.size();) {
    // At least 1 byte, so the loop ends, and no more than what is left.
    const std::size_t length = std::min<std::size_t>(1 + lengths() % longest, bytes.size() - at);
    for (DeviceList& devices : cut.Feed(bytes.substr(at, length))) frames.push_back(std::move(devices));
    at += length;
  }
  // Besides the frames, both parsers must agree on whether the stream is broken.
  Require(frames == expected && cut.Broken() == whole.Broken());
}

}  // namespace droplet::fuzz
