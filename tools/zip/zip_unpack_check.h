#pragma once
// Whether unpacking some entries of an archive fits, checked before anything is written: their
// recorded sizes together may reach neither a multiple of the archive's own size (real bundles
// hold APKs, which barely compress further) nor the free space of the folder they go to.
#include <cstdint>
#include <optional>
#include <vector>

#include "tools/zip/zip_archive.h"

namespace droplet {

struct ZipUnpackLimits {
  std::uint64_t maxRatio = 100;                  // unpacked total / archive size ...
  std::uint64_t ratioFloor = 64ull << 20;        // ... with this much allowed beyond it for small archives
  std::uint64_t freeSpaceMargin = 128ull << 20;  // left free on the folder's disk
};

enum class ZipUnpackLimit {
  None,          // fits
  ArchiveRatio,  // more than maxRatio times the archive's size (plus ratioFloor)
  FreeSpace,     // more than the folder's free space, less the margin
};

struct ZipUnpackCheck {
  ZipUnpackLimit limit = ZipUnpackLimit::None;
  std::uint64_t needed = 0;   // the entries' recorded sizes together
  std::uint64_t allowed = 0;  // what the limit that was passed allows
  bool Fits() const { return limit == ZipUnpackLimit::None; }
};

// `freeSpace`: the bytes free where the entries go; when unknown, only the ratio is checked.
ZipUnpackCheck CheckZipUnpack(const std::vector<const ZipEntry*>& entries, std::uint64_t archiveSize,
                              std::optional<std::uint64_t> freeSpace, const ZipUnpackLimits& limits = {});

}  // namespace droplet
