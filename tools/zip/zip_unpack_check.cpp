/*
 * Adds up the recorded sizes and holds the sum against the archive ratio and then, when known, the
 * free space. The first limit passed is reported with what it allows. Sums and products stop at
 * the 64-bit maximum, since a wrapped total could look small enough to fit.
 */
#include "tools/zip/zip_unpack_check.h"

#include <limits>

namespace droplet {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

}  // namespace

ZipUnpackCheck CheckZipUnpack(const std::vector<const ZipEntry*>& entries, std::uint64_t archiveSize,
                              std::optional<std::uint64_t> freeSpace, const ZipUnpackLimits& limits) {
  ZipUnpackCheck check;
  for (const ZipEntry* entry : entries) check.needed = SaturatingAdd(check.needed, entry->size);
  // With the default limits a 10 MiB archive may unpack to 10 * 100 + 64 = 1064 MiB.
  const std::uint64_t byRatio = SaturatingAdd(SaturatingMultiply(archiveSize, limits.maxRatio), limits.ratioFloor);
  if (check.needed > byRatio) {
    check.limit = ZipUnpackLimit::ArchiveRatio;
    check.allowed = byRatio;
    return check;
  }
  if (freeSpace) {
    // Free space at or below the margin counts as no room, which also keeps the unsigned
    // subtraction from wrapping.
    const std::uint64_t room = *freeSpace > limits.freeSpaceMargin ? *freeSpace - limits.freeSpaceMargin : 0;
    if (check.needed > room) {
      check.limit = ZipUnpackLimit::FreeSpace;
      check.allowed = room;
    }
  }
  return check;
}

}  // namespace droplet
