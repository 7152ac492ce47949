// Reads the end record, the central directory and then the manifest, the resource table and the
// icon, each with its local header: nothing else of the file.
// The manifest is read and reduced to its facts first, and let go before the resource table is
// read: the table is the one large part kept while the references are followed.
#include "apk/apk_reader.h"

#include <algorithm>
#include <string_view>

#include "tools/zip/zip_file.h"
#include "apk/apk_icon.h"
#include "apk/apk_manifest.h"
#include "apk/entry_bytes.h"
#include "tools/zip/zip_archive.h"

namespace droplet {
namespace {

constexpr std::string_view kLibFolder = "lib/";

// The ABI folders under lib/, each once, in the archive's order.
std::vector<std::string> Abis(const std::vector<ZipEntry>& entries) {
  std::vector<std::string> abis;
  for (const ZipEntry& entry : entries) {
    const std::string_view name = entry.name;
    // substr stops at the end of a shorter name, so such a name just fails the comparison.
    if (name.substr(0, kLibFolder.size()) != kLibFolder) continue;
    const std::size_t slash = name.find('/', kLibFolder.size());
    // Skips a file directly in lib/ ("lib/notes"), an empty folder name ("lib//x") and a bare
    // directory entry ("lib/x86/"), so an ABI needs something inside its folder to count.
    if (slash == std::string_view::npos || slash == kLibFolder.size() || slash + 1 == name.size()) continue;
    // In "lib/arm64-v8a/libx.so" the slash is at 13, so 9 characters from position 4 give
    // "arm64-v8a".
    const std::string abi(name.substr(kLibFolder.size(), slash - kLibFolder.size()));
    if (std::find(abis.begin(), abis.end(), abi) == abis.end()) abis.push_back(abi);
  }
  return abis;
}

ManifestResult ReadManifestEntry(ZipFile& file, const ZipListing& listing, const ZipEntry& entry,
                                 const ApkLimits& limits) {
  ManifestResult result;
  EntryBytes bytes = ReadListedEntryBytes(file, listing, entry, limits.maxManifestSize);
  if (bytes.error != ApkError::None) {
    result.error = bytes.error;
    return result;
  }
  XmlLimits xmlLimits = limits.xml;
  xmlLimits.attributeDepth = 1;
  const BinaryXmlResult xml = ParseBinaryXml(bytes.bytes, xmlLimits);
  if (xml.error != ApkError::None) {
    result.error = xml.error;
    return result;
  }
  return ReadManifest(xml.xml);
}

}  // namespace

ApkReadResult ReadApkFacts(const std::string& path, const ApkReadOptions& options) {
  ApkReadResult result;
  ZipFile file(path);
  const auto fail = [&](ApkError error) {
    result.error = error;
    result.facts = {};
    result.bytesRead = file.BytesRead();
    return result;
  };
  if (!file.IsOpen()) return fail(ApkError::CannotOpen);
  // The central directory alone: a local header is read only for the few entries read.
  const ZipListing listing = ListZipDirectory(file);
  if (!listing.ok) return fail(ApkError::NotZip);
  const ZipIndex index(listing.entries);
  const ZipEntry* manifestEntry = index.Find("AndroidManifest.xml");
  if (!manifestEntry) return fail(ApkError::NoManifest);
  const ManifestResult manifest = ReadManifestEntry(file, listing, *manifestEntry, options.limits);
  if (manifest.error != ApkError::None) return fail(manifest.error);

  // An APK without resources may still state every fact as a literal.
  EntryBytes resources;
  if (const ZipEntry* entry = index.Find("resources.arsc")) {
    resources = ReadListedEntryBytes(file, listing, *entry, options.limits.maxResourcesSize);
    if (resources.error != ApkError::None) return fail(resources.error);
  }
  ResourceTableResult table;
  if (!resources.bytes.empty()) {
    table = ParseResourceTable(resources.bytes, options.limits.resources);
    if (table.error != ApkError::None) return fail(table.error);
  }
  const int hops = options.limits.resources.maxReferenceHops;
  if (const ApkError error = ResolveManifest(manifest.facts, table.table, hops, result.facts); error != ApkError::None) {
    return fail(error);
  }
  result.facts.abis = Abis(listing.entries);

  const IconOptions iconOptions{options.screenDensity, hops, options.limits.xml};
  const IconResult icon = ChooseIcon(manifest.facts, table.table, iconOptions, [&](std::string_view name) {
    IconEntry read;
    const ZipEntry* entry = index.Find(name);
    if (!entry) {
      read.missing = true;
      return read;
    }
    EntryBytes bytes = ReadListedEntryBytes(file, listing, *entry, options.limits.maxIconSize);
    read.error = bytes.error;
    read.bytes = std::move(bytes.bytes);
    return read;
  });
  if (icon.error != ApkError::None) return fail(icon.error);
  result.facts.icon = icon.icon;
  result.bytesRead = file.BytesRead();
  return result;
}

}  // namespace droplet
