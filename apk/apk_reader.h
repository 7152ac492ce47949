#pragma once
// Reads the facts of an APK file: its zip directory, the manifest, the resource table and the icon,
// nothing else of it.
#include <cstdint>
#include <string>

#include "apk/apk_error.h"
#include "apk/apk_facts.h"
#include "apk/binary_xml.h"
#include "apk/resource_table.h"

namespace droplet {

struct ApkLimits {
  std::uint64_t maxManifestSize = 8u << 20;
  std::uint64_t maxResourcesSize = 256u << 20;
  std::uint64_t maxIconSize = 8u << 20;
  XmlLimits xml;
  ResourceLimits resources;
};

struct ApkReadOptions {
  std::uint16_t screenDensity = 480;  // the icon's density is chosen for this dpi
  ApkLimits limits;
};

struct ApkReadResult {
  ApkError error = ApkError::None;
  ApkFacts facts;               // when error is None
  std::uint64_t bytesRead = 0;  // every byte read from the file: the zip's end and directory, and the entries
};

ApkReadResult ReadApkFacts(const std::string& path, const ApkReadOptions& options = {});

}  // namespace droplet
