#pragma once
// What a bundle may hold. A bundle is a handful of APKs and data files: an archive of many
// thousands of entries is no bundle, and reading it would only cost time.
#include <cstdint>

#include "tools/zip/zip_archive.h"

namespace droplet {

inline constexpr std::uint64_t kMaxBundleEntries = 10000;

inline ZipLimits BundleZipLimits() {
  ZipLimits limits;
  limits.maxEntries = kMaxBundleEntries;
  return limits;
}

}  // namespace droplet
