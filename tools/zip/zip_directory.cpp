// Lists a zip archive: the end-of-central-directory record (and its ZIP64 form), then each
// central-directory entry, each checked against its local header and the file's size, and all
// together for bytes that two of them would share.
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_file.h"

#include <algorithm>
#include <string_view>

namespace droplet {
namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50, kZip64LocatorSig = 0x07064b50;
constexpr std::size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30, kLocatorSize = 20, kZip64EndSize = 56;

// The result carries no entries, so a caller never sees the part of a listing read before the
// refusal.
ZipListing Refuse(ZipError error) {
  ZipListing listing;
  listing.error = error;
  return listing;
}

// A name that would climb out of a folder or name a place of its own: absolute, a drive, "..".
// One pass over its characters: every entry's name is checked when an archive is listed.
bool IsUnsafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  std::size_t partStart = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    if (c == ':' || c == '\0') return true;
    if (c != '/' && c != '\\') continue;
    if (i - partStart == 2 && name[partStart] == '.' && name[partStart + 1] == '.') return true;
    partStart = i + 1;
  }
  return false;
}

// FindEnd fills this from the plain record and ReadZip64End may then replace the counts and
// offsets. The position stays that of the plain record, and ListZip uses it as the bound the
// directory must end before.
struct EndRecord {
  std::uint64_t entries = 0, directorySize = 0, directoryOffset = 0;
  std::uint64_t position = 0;  // where the record starts
  bool multiDisk = false;
};

// Finds the end record in the last `tailSize` bytes of the file, searching back from the end.
bool FindEndIn(ZipFile& file, std::uint64_t tailSize, EndRecord& end) {
  std::string tail(tailSize, '\0');
  const std::uint64_t tailStart = file.Size() - tailSize;
  if (!file.ReadAt(tailStart, tail.data(), tail.size())) return false;
  const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
  for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;) {
    if (Le32(t + at) != kEndSig || at + kEndSize + Le16(t + at + 20) > tailSize) continue;
    end.position = tailStart + at;
    end.multiDisk = Le16(t + at + 4) != 0 || Le16(t + at + 6) != 0;
    end.entries = Le16(t + at + 10);
    end.directorySize = Le32(t + at + 12);
    end.directoryOffset = Le32(t + at + 16);
    return true;
  }
  return false;
}

// The record without a comment ends the file, as most writers leave it: its own 22 bytes are read
// first, and the longest tail a comment allows only when they are not the record.
bool FindEnd(ZipFile& file, EndRecord& end) {
  if (file.Size() < kEndSize) return false;
  if (FindEndIn(file, kEndSize, end)) return true;
  return FindEndIn(file, std::min<std::uint64_t>(file.Size(), kEndSize + 0xFFFF), end);
}

// Replaces the record's fields by their ZIP64 forms when the archive has them.
// Only a record with a field at its all-ones mark can need them (the plain fields hold otherwise),
// so an archive without looks no further than its end record.
bool ReadZip64End(ZipFile& file, EndRecord& end) {
  const bool saturated = end.entries == 0xFFFF || end.directorySize == 0xFFFFFFFF || end.directoryOffset == 0xFFFFFFFF;
  if (!saturated || end.position < kLocatorSize) return true;
  unsigned char locator[kLocatorSize];
  if (!file.ReadAt(end.position - kLocatorSize, locator, sizeof locator) || Le32(locator) != kZip64LocatorSig) {
    return true;  // no ZIP64 record: the plain one holds
  }
  unsigned char record[kZip64EndSize];
  if (!file.ReadAt(Le64(locator + 8), record, sizeof record) || Le32(record) != kZip64EndSig) return false;
  end.multiDisk = end.multiDisk || Le32(record + 16) != 0 || Le32(record + 20) != 0 || Le32(locator + 16) > 1;
  end.entries = Le64(record + 32);
  end.directorySize = Le64(record + 40);
  end.directoryOffset = Le64(record + 48);
  return true;
}

// Takes the 64-bit values of the ZIP64 extra field for the fields whose 32-bit form is all ones.
bool ApplyZip64Extra(std::string_view extra, ZipEntry& entry, bool needSize, bool needCompressed, bool needOffset) {
  const auto* e = reinterpret_cast<const unsigned char*>(extra.data());
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint16_t id = Le16(e + at), length = Le16(e + at + 2);
    // A block that claims more bytes than the extra field has left makes the whole entry invalid.
    if (at + 4 + length > extra.size()) return false;
    if (id == 0x0001) {
      std::size_t field = at + 4;
      const std::size_t fieldEnd = field + length;
      // The field holds just the values that are needed, packed in this fixed order. If only the
      // offset is needed, it is the first 8 bytes; with both sizes needed as well, it starts 16
      // bytes in.
      for (auto [need, target] : {std::pair{needSize, &entry.size}, std::pair{needCompressed, &entry.compressedSize},
                                  std::pair{needOffset, &entry.localHeaderOffset}}) {
        if (!need) continue;
        if (field + 8 > fieldEnd) return false;
        *target = Le64(e + field);
        field += 8;
      }
      return true;
    }
    at += 4 + length;
  }
  // Without a ZIP64 field the entry is usable only if none of its 32-bit values was a placeholder.
  return !needSize && !needCompressed && !needOffset;
}

// Whether two entries' spans, from the local header to the end of the data, overlap: a bomb that
// reads one deflate stream as many entries, or a local header hidden in another entry's data.
bool HaveSharedBytes(const std::vector<ZipEntry>& entries) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  spans.reserve(entries.size());
  for (const ZipEntry& entry : entries) spans.emplace_back(entry.localHeaderOffset, entry.dataOffset + entry.compressedSize);
  // After sorting by start, comparing neighbours is enough: if each span starts at or after the
  // end of the one before, no two can overlap. Spans 0-50 and 50-90 only touch and pass; 0-50 and
  // 49-90 do not.
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return true;
  }
  return false;
}

}  // namespace

ZipIndex::ZipIndex(const std::vector<ZipEntry>& entries) {
  byName_.reserve(entries.size());
  for (const ZipEntry& entry : entries) byName_.push_back(&entry);
  // A stable sort keeps entries of equal name in archive order, which lets Find return the first
  // of them.
  std::stable_sort(byName_.begin(), byName_.end(), [](const ZipEntry* a, const ZipEntry* b) { return a->name < b->name; });
}

const ZipEntry* ZipIndex::Find(std::string_view name) const {
  // lower_bound gives the first name not less than the key, which may be a different one, hence
  // the equality test after it.
  const auto at = std::lower_bound(byName_.begin(), byName_.end(), name,
                                   [](const ZipEntry* entry, std::string_view key) { return entry->name < key; });
  return at != byName_.end() && (*at)->name == name ? *at : nullptr;
}

namespace {

// Sets the entry's dataOffset from its local header; its data must end before the central directory.
ZipError ReadLocal(ZipFile& file, std::uint64_t directoryOffset, ZipEntry& entry) {
  unsigned char local[kLocalSize];
  if (entry.localHeaderOffset > directoryOffset || directoryOffset - entry.localHeaderOffset < kLocalSize ||
      !file.ReadAt(entry.localHeaderOffset, local, sizeof local) || Le32(local) != kLocalSig) {
    return ZipError::Truncated;
  }
  entry.dataOffset = entry.localHeaderOffset + kLocalSize + Le16(local + 26) + Le16(local + 28);
  if (entry.dataOffset > directoryOffset || entry.compressedSize > directoryOffset - entry.dataOffset) {
    return ZipError::Overlapping;  // its bytes run into the central directory
  }
  return ZipError::None;
}

// The listing; `localHeaders` false reads the end record and the central directory alone, and
// leaves each entry's dataOffset 0.
ZipListing List(ZipFile& file, const ZipLimits& limits, bool localHeaders) {
  if (!file.IsOpen()) return Refuse(ZipError::CannotOpen);
  EndRecord end;
  if (!FindEnd(file, end)) return Refuse(ZipError::NotZip);
  if (!ReadZip64End(file, end)) return Refuse(ZipError::Truncated);
  if (end.multiDisk) return Refuse(ZipError::MultiDisk);
  if (end.entries > limits.maxEntries) return Refuse(ZipError::TooManyEntries);
  if (end.directoryOffset > end.position || end.directorySize > end.position - end.directoryOffset ||
      end.directorySize > limits.maxDirectorySize || end.entries > end.directorySize / kCentralSize) {
    return Refuse(ZipError::Truncated);
  }
  std::string directory(end.directorySize, '\0');
  if (!file.ReadAt(end.directoryOffset, directory.data(), directory.size())) return Refuse(ZipError::Truncated);
  const auto* d = reinterpret_cast<const unsigned char*>(directory.data());

  ZipListing listing;
  listing.entries.reserve(static_cast<std::size_t>(end.entries));
  std::uint64_t total = 0;
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < end.entries; ++i) {
    if (at + kCentralSize > directory.size() || Le32(d + at) != kCentralSig) return Refuse(ZipError::Truncated);
    const unsigned char* c = d + at;
    const std::uint16_t flags = Le16(c + 8), nameLength = Le16(c + 28), extraLength = Le16(c + 30);
    const std::size_t variable = std::size_t{nameLength} + Le16(c + 30) + Le16(c + 32);
    if (at + kCentralSize + variable > directory.size()) return Refuse(ZipError::Truncated);
    ZipEntry entry;
    entry.method = Le16(c + 10);
    entry.crc32 = Le32(c + 16);
    entry.compressedSize = Le32(c + 20);
    entry.size = Le32(c + 24);
    entry.localHeaderOffset = Le32(c + 42);
    entry.name.assign(directory, at + kCentralSize, nameLength);
    const std::string_view extra(directory.data() + at + kCentralSize + nameLength, extraLength);
    if (!ApplyZip64Extra(extra, entry, entry.size == 0xFFFFFFFF, entry.compressedSize == 0xFFFFFFFF,
                         entry.localHeaderOffset == 0xFFFFFFFF)) {
      return Refuse(ZipError::Truncated);
    }
    at += kCentralSize + variable;

    if ((flags & 0x0001) != 0 || entry.method == 99) return Refuse(ZipError::Encrypted);
    if (IsUnsafeName(entry.name)) return Refuse(ZipError::UnsafeName);
    if (entry.method != 0 && entry.method != 8) return Refuse(ZipError::Method);
    if (entry.method == 0 && entry.compressedSize != entry.size) return Refuse(ZipError::SizeMismatch);
    if (entry.size > limits.maxEntrySize ||
        (entry.size > (1u << 20) && entry.size / std::max<std::uint64_t>(entry.compressedSize, 1) > limits.maxRatio)) {
      return Refuse(ZipError::TooLarge);
    }
    total += entry.size;
    if (total > limits.maxTotalSize) return Refuse(ZipError::TooLarge);
    if (!localHeaders) {
      listing.entries.push_back(std::move(entry));
      continue;
    }

    if (const ZipError error = ReadLocal(file, end.directoryOffset, entry); error != ZipError::None) return Refuse(error);
    listing.entries.push_back(std::move(entry));
  }
  if (localHeaders && HaveSharedBytes(listing.entries)) return Refuse(ZipError::Overlapping);
  listing.archiveSize = file.Size();
  listing.directoryOffset = end.directoryOffset;
  listing.directorySize = end.directorySize;
  listing.endOffset = end.position;
  listing.ok = true;
  return listing;
}

}  // namespace

ZipListing ListZip(const std::string& path, const ZipLimits& limits) {
  ZipFile file(path);
  return List(file, limits, true);
}

ZipListing ListZipDirectory(const std::string& path, const ZipLimits& limits) {
  ZipFile file(path);
  return List(file, limits, false);
}

ZipListing ListZipDirectory(ZipFile& file, const ZipLimits& limits) { return List(file, limits, false); }

ZipError ReadZipLocalHeader(ZipFile& file, const ZipListing& listing, ZipEntry& entry) {
  return ReadLocal(file, listing.directoryOffset, entry);
}

}  // namespace droplet
