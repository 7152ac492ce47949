// Indexes the chunks of a resource table once; entries are decoded on demand, each bounds-checked.
#include "apk/resource_table.h"

#include "apk/byte_view.h"

namespace droplet {
namespace {

using namespace apk_bytes;

constexpr std::uint16_t kTableType = 0x0002, kStringPoolType = 0x0001, kPackageType = 0x0200,
                        kTypeType = 0x0201, kTypeFlagsType = 0x0202;
constexpr std::size_t kTableHeaderSize = 12, kPackageHeaderMin = 284, kTypeHeaderMin = 20, kSpecHeaderSize = 16;
constexpr std::uint8_t kSparse = 0x01, kOffset16 = 0x02;
constexpr std::uint16_t kComplex = 0x0001, kCompact = 0x0008;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

ResourceTableResult Fail(ApkError error) {
  ResourceTableResult failed;
  failed.error = error;
  return failed;
}

ApkError ParseType(const Chunk& chunk, ResourcePackage& package) {
  const std::string_view c = chunk.bytes;
  if (chunk.headerSize < kTypeHeaderMin) return ApkError::BadResources;
  ResourceType type;
  type.id = U8(c, 8);
  type.flags = U8(c, 9);
  type.entryCount = U32(c, 12);
  type.entriesStart = U32(c, 16);
  // Sparse wins when both flags are set, as its pairs take four bytes; EntryOffset tests the flags
  // in the same order, so the bounds checked here cover what it reads.
  const std::size_t slot = (type.flags & kOffset16) && !(type.flags & kSparse) ? 2 : 4;  // one offset's bytes
  // Id 0 is refused because the lists by type are indexed by id - 1. Dividing the space left
  // avoids a product that could overflow: a 76-byte header in a 100-byte chunk leaves room for 6
  // four-byte slots.
  if (type.id == 0 || type.entryCount > (c.size() - chunk.headerSize) / slot ||
      type.entriesStart < chunk.headerSize + std::size_t{type.entryCount} * slot || type.entriesStart > c.size()) {
    return ApkError::BadResources;
  }
  type.config = ParseResourceConfig(c.substr(kTypeHeaderMin, chunk.headerSize - kTypeHeaderMin));
  type.chunk = c;
  package.types.push_back(std::move(type));
  return ApkError::None;
}

ApkError ParsePackage(const Chunk& chunk, const ResourceLimits& limits, ResourcePackage& package,
                      std::size_t& typesLeft) {
  const std::string_view c = chunk.bytes;
  if (chunk.headerSize < kPackageHeaderMin) return ApkError::BadResources;
  package.id = U32(c, 8);
  Chunk pool;
  const std::uint32_t typeNamesAt = U32(c, 268), keysAt = U32(c, 276);
  // Both offsets count from the package's start. The pools keep views into the bytes, not into
  // `pool`, so the variable can be used twice.
  if (!ReadChunk(c, typeNamesAt, pool) || pool.type != kStringPoolType || !package.typeNames.Parse(pool.bytes) ||
      !ReadChunk(c, keysAt, pool) || pool.type != kStringPoolType || !package.keys.Parse(pool.bytes)) {
    return ApkError::BadResources;
  }
  for (std::size_t at = chunk.headerSize; at < c.size();) {
    Chunk child;
    if (!ReadChunk(c, at, child)) return ApkError::BadResources;
    at += child.bytes.size();
    if (child.type == kTypeType) {
      // The counter is shared by all packages, so it bounds the whole table. At 0 the decrement
      // wraps, but parsing stops there and nothing reads it again.
      if (typesLeft-- == 0) return ApkError::TooLarge;
      if (const ApkError error = ParseType(child, package); error != ApkError::None) return error;
    } else if (child.type == kTypeFlagsType) {
      if (child.headerSize < kSpecHeaderSize) return ApkError::BadResources;
      const std::uint8_t id = U8(child.bytes, 8);
      const std::uint32_t count = U32(child.bytes, 12);
      if (id == 0 || count > (child.bytes.size() - child.headerSize) / 4) return ApkError::BadResources;
      // Ids may come in any order: the list only grows, gaps stay 0, and a repeated id overwrites
      // the earlier count.
      if (package.typeEntryCounts.size() < id) package.typeEntryCounts.resize(id);
      package.typeEntryCounts[id - 1] = count;
    }  // string pools (read above), libraries, overlayables: nothing this reader needs
  }
  // Groups the types by id in the table's order, which Entries keeps. Positions, unlike pointers,
  // would survive a later growth of `types`.
  for (std::size_t i = 0; i < package.types.size(); ++i) {
    const std::uint8_t id = package.types[i].id;
    if (package.typesById.size() < id) package.typesById.resize(id);
    std::vector<std::size_t>& configs = package.typesById[id - 1];
    if (configs.size() >= limits.maxConfigs) return ApkError::TooLarge;
    configs.push_back(i);
  }
  return ApkError::None;
}

// Where entry `index` of `type` starts inside its chunk, or nullopt when the type has none.
std::optional<std::size_t> EntryOffset(const ResourceType& type, std::uint32_t index) {
  const std::string_view c = type.chunk;
  const std::size_t offsets = U16(c, 2);  // the header's size: the offsets follow it
  std::uint32_t offset = kNoEntry;
  if (type.flags & kSparse) {
    // Pairs of (entry index, offset / 4), sorted by index.
    std::uint32_t low = 0, high = type.entryCount;
    while (low < high) {
      const std::uint32_t mid = low + (high - low) / 2;
      // With the pairs (2, 5) and (7, 9), index 7 is found at `mid` 1 and gives offset 9 * 4 = 36;
      // index 3 matches neither and leaves kNoEntry.
      const std::uint16_t at = U16(c, offsets + std::size_t{mid} * 4);
      if (at == index) {
        offset = std::uint32_t{U16(c, offsets + std::size_t{mid} * 4 + 2)} * 4;
        break;
      }
      if (at < index) low = mid + 1; else high = mid;
    }
  } else if (index < type.entryCount) {
    if (type.flags & kOffset16) {
      const std::uint16_t half = U16(c, offsets + std::size_t{index} * 2);
      // The short form has its own mark for an absent entry, which must be caught before scaling:
      // 0xFFFF * 4 = 262140 would pass for a real offset.
      if (half != 0xFFFF) offset = std::uint32_t{half} * 4;
    } else {
      // This form counts in bytes, and its mark for an absent entry is already kNoEntry, so it
      // needs no test of its own.
      offset = U32(c, offsets + std::size_t{index} * 4);
    }
  }
  if (offset == kNoEntry) return std::nullopt;
  // Not yet checked against the chunk's end; ReadEntry does that before it reads.
  return std::size_t{type.entriesStart} + offset;
}

// The entry at `at` in `type`'s chunk; nullopt when it does not fit.
std::optional<ResourceEntry> ReadEntry(const ResourceType& type, std::size_t at) {
  const std::string_view c = type.chunk;
  if (!Fits(c, at, 8)) return std::nullopt;
  ResourceEntry entry;
  entry.config = &type.config;
  const std::uint16_t size = U16(c, at), flags = U16(c, at + 2);
  // A compact entry ends within the eight bytes checked above, so `size` is not used. Flags 0x1008
  // give type 0x10, a decimal integer.
  if (flags & kCompact) {  // the value's type in the flags' high byte, its data in place of the key
    entry.value.type = static_cast<std::uint8_t>(flags >> 8);
    entry.value.data = U32(c, at + 4);
    return entry;
  }
  if (flags & kComplex) {
    entry.bag = true;
    return entry;
  }
  // The value follows the entry's header, whose recorded size may exceed 8. For an entry at 100
  // with size 8, the type is at 111 and the data at 112.
  if (size < 8 || !Fits(c, at + size, 8)) return std::nullopt;
  entry.value.type = U8(c, at + size + 3);
  entry.value.data = U32(c, at + size + 4);
  return entry;
}

}  // namespace

// The entries point at configurations inside `packages`, so they must not outlive the table or a
// change to it.
std::vector<ResourceEntry> ResourceTable::Entries(std::uint32_t id) const {
  std::vector<ResourceEntry> entries;
  // 0x7F020003 is package 0x7F, type 2, entry 3, looked up in typesById[1]. Packages sharing an id
  // all contribute, since the loop does not stop at the first.
  const std::uint32_t packageId = id >> 24, typeId = (id >> 16) & 0xFF, index = id & 0xFFFF;
  for (const ResourcePackage& package : packages) {
    if (package.id != packageId || typeId == 0 || typeId > package.typesById.size()) continue;
    for (const std::size_t i : package.typesById[typeId - 1]) {
      const ResourceType& type = package.types[i];
      const std::optional<std::size_t> at = EntryOffset(type, index);
      if (!at) continue;
      if (std::optional<ResourceEntry> entry = ReadEntry(type, *at)) entries.push_back(*entry);
    }
  }
  return entries;
}

// Walks the top-level chunks, taking the first string pool as the global one and handing each
// package to ParsePackage; other chunks are skipped. A failure returns a fresh result with only
// the error, so a half-read table is never handed out.
ResourceTableResult ParseResourceTable(std::string_view bytes, const ResourceLimits& limits) {
  Chunk file;
  if (!ReadChunk(bytes, 0, file) || file.type != kTableType || file.headerSize < kTableHeaderSize) {
    return Fail(ApkError::BadResources);
  }
  ResourceTableResult result;
  bool havePool = false;
  std::size_t typesLeft = limits.maxTypes;
  for (std::size_t at = file.headerSize; at < file.bytes.size();) {
    Chunk chunk;
    if (!ReadChunk(file.bytes, at, chunk)) return Fail(ApkError::BadResources);
    at += chunk.bytes.size();
    if (chunk.type == kStringPoolType && !havePool) {
      if (!result.table.strings.Parse(chunk.bytes)) return Fail(ApkError::BadResources);
      havePool = true;
    } else if (chunk.type == kPackageType) {
      if (result.table.packages.size() >= limits.maxPackages) return Fail(ApkError::TooLarge);
      ResourcePackage package;
      if (const ApkError error = ParsePackage(chunk, limits, package, typesLeft); error != ApkError::None) {
        return Fail(error);
      }
      result.table.packages.push_back(std::move(package));
    }
  }
  if (!havePool) return Fail(ApkError::BadResources);
  return result;
}

Resolved Resolve(const ResourceTable& table, ResValue value, const EntryChooser& choose, int maxHops) {
  Resolved resolved;
  for (int hop = 0; value.IsReference(); ++hop) {
    // Loops are not detected as such, only cut off by this count: with a limit of 32, a chain of
    // 32 references resolves and a 33rd is an error.
    if (hop >= maxHops) {
      resolved.error = ApkError::BadResources;
      return resolved;
    }
    std::uint32_t id = value.data;
    if (id == 0) return resolved;  // @null
    // A dynamic reference without a package is taken to mean the app's own: 0x00020003 becomes
    // 0x7F020003.
    if (value.type == ResValue::DynamicReference && (id >> 24) == 0) id |= 0x7F000000;
    std::vector<ResourceEntry> entries = table.Entries(id);
    // Bags go before the choice, so that `chosen` indexes the same filtered list that the chooser
    // saw.
    std::erase_if(entries, [](const ResourceEntry& entry) { return entry.bag; });
    const int chosen = entries.empty() ? -1 : choose(entries);
    // A dead end is not an error: `error` stays None and `value` stays empty, as for @null.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= entries.size()) return resolved;
    value = entries[static_cast<std::size_t>(chosen)].value;
  }
  resolved.value = value;
  return resolved;
}

}  // namespace droplet
