#include "operations/apk_path.h"

#include <algorithm>

#include "tools/bundle/bundle_layout.h"
#include "tools/path_text.h"
#include "tools/shown_text.h"
#include "tools/string_rules.h"
#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

// '*' and '?' are never trail bytes of a double-byte character. The "\\?\" prefix of a Windows
// path is no pattern.
bool HasWildcard(std::string_view path) {
  if (path.rfind("\\\\?\\", 0) == 0) path.remove_prefix(4);
  return path.find_first_of("*?") != std::string_view::npos;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string ShowableUtf8(std::string_view text) {
  std::string shown;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Sequence sequence = utf8::ScanSequence(text, pos);
    if (sequence.whole) {
      shown.append(text.substr(pos, sequence.length));
    } else {
      for (std::size_t i = 0; i < sequence.length; ++i) AppendHex(shown, "\\x", static_cast<unsigned char>(text[pos + i]), 2);
    }
    pos += sequence.length;
  }
  return shown;
}

std::string NormalizePathText(std::string_view text) {
  return PathInText(text, [](const std::string& path) { return ProbePath(path).has_value(); });
}

std::string_view FileNameOf(std::string_view path, CodePage codePage) {
  // The file name begins after the last separator that is a character of its own (in GBK, '\\'
  // can be the second byte of a character).
  std::size_t nameStart = 0;
  for (std::size_t pos = 0; pos < path.size(); pos += CharLength(codePage, path, pos)) {
    if (path[pos] == '/' || path[pos] == '\\') nameStart = pos + 1;
  }
  return path.substr(nameStart);
}

std::string LastExtension(std::string_view path, CodePage codePage) {
  const std::string_view name = FileNameOf(path, codePage);
  // ".apk" alone is a name without an extension. The '.' is never a trail byte, so the bytes
  // after it are the characters they look like.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension;
  for (char c : name.substr(dot + 1)) extension += Lower(c);
  return extension;
}

bool HasApkExtension(std::string_view path, CodePage codePage) { return LastExtension(path, codePage) == "apk"; }

bool HasAppFileExtension(std::string_view path, CodePage codePage) {
  const std::string extension = LastExtension(path, codePage);
  return extension == "apk" || extension == "apks" || extension == "xapk" || extension == "apkm" || extension == "zip";
}

BundleKind FileKindByContent(const std::string& path) {
  // An APK's directory holds a few thousand entries; a bundle's a handful.
  ZipLimits limits;
  limits.maxEntries = 1u << 18;
  limits.maxDirectorySize = 32u << 20;
  const ZipListing listing = ListZipDirectory(path, limits);
  if (!listing.ok) return BundleKind::Unknown;
  const BundleKind kind = BundleKindOfContent(listing.entries);
  if (kind == BundleKind::Apk) return kind;
  // A bundle holds APKs: a manifest.json alone (a browser extension's zip) makes none.
  const bool holdsApks = std::any_of(listing.entries.begin(), listing.entries.end(), [](const ZipEntry& entry) {
    return HasApkExtension(entry.name, CodePage::Utf8);
  });
  return holdsApks ? kind : BundleKind::Unknown;
}

std::optional<BundleKind> StandInKind(const std::string& path, CodePage codePage, ContentKindReader kindOf) {
  const BundleKind content = kindOf(path);
  if (content == BundleKind::Unknown) return std::nullopt;
  // The core tells an APK from a bundle by the extension; which bundle it is, by the content.
  const bool namedRight = HasAppFileExtension(path, codePage) && HasApkExtension(path, codePage) == (content == BundleKind::Apk);
  if (namedRight) return std::nullopt;
  return content;
}

PathProblem ExamineApkPath(const std::string& path, CodePage codePage) {
  if (path.empty()) return PathProblem::Empty;
  if (codePage == CodePage::Utf8 && !utf8::IsWellFormed(path)) return PathProblem::NotUtf8;
  if (path.size() >= MaxPathBytes()) return PathProblem::TooLong;  // before the system is asked
  return ExamineApkFacts(path, ProbePath(path), codePage);
}

PathProblem ExamineApkFacts(const std::string& path, const std::optional<FileFacts>& facts, CodePage codePage,
                            ContentKindReader kindOf) {
  if (path.empty()) return PathProblem::Empty;
  if (codePage == CodePage::Utf8 && !utf8::IsWellFormed(path)) return PathProblem::NotUtf8;
  if (!facts) return HasWildcard(path) ? PathProblem::Wildcard : PathProblem::NotFound;
  if (facts->isDirectory) return PathProblem::Folder;
  const bool named = HasAppFileExtension(path, codePage);
  // Only a regular file is read: a pipe or a device could block the reader or never end.
  if (!facts->isRegularFile) return named ? PathProblem::NotRegularFile : PathProblem::NotApk;
  if (!named && kindOf(path) == BundleKind::Unknown) return PathProblem::NotApk;
  return PathProblem::None;
}

}  // namespace droplet
