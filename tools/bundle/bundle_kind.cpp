/*
 * Maps a file name's extension to a bundle kind, and a kind to its display text; the file itself
 * is not opened.
 */
#include "tools/bundle/bundle_kind.h"

#include <cctype>

namespace droplet {

BundleKind BundleKindFromName(std::string_view path) {
  // Searching for separators as well keeps a dot in a folder name from counting: "v1.2/app" stops
  // at the slash and is Unknown.
  const std::size_t dot = path.find_last_of("./\\");
  if (dot == std::string_view::npos || path[dot] != '.') return BundleKind::Unknown;
  std::string extension;
  for (char c : path.substr(dot + 1)) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "apk") return BundleKind::Apk;
  if (extension == "apks") return BundleKind::Apks;
  if (extension == "xapk") return BundleKind::Xapk;
  if (extension == "apkm") return BundleKind::Apkm;
  if (extension == "zip") return BundleKind::ZipOfApks;
  return BundleKind::Unknown;
}

const char* BundleKindName(BundleKind kind) {
  switch (kind) {
    case BundleKind::Apk: return "APK";
    case BundleKind::Apks: return ".apks";
    case BundleKind::Xapk: return ".xapk";
    case BundleKind::Apkm: return ".apkm";
    case BundleKind::ZipOfApks: return ".zip";
    case BundleKind::Unknown: break;
  }
  return "";
}

}  // namespace droplet
