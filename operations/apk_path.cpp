#include "operations/apk_path.h"

#include <cstdio>

#include "tools/string_rules.h"
#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Sequence sequence = utf8::ScanSequence(text, pos);
    if (!sequence.whole) return false;
    pos += sequence.length;
  }
  return true;
}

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
      for (std::size_t i = 0; i < sequence.length; ++i) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[pos + i]));
        shown += escaped;
      }
    }
    pos += sequence.length;
  }
  return shown;
}

// Blanks and quotes may be part of a file's name (on Linux "t.apk " is another file than "t.apk"),
// so each step of trimming is taken only while the text before it names nothing.
std::string NormalizePathText(std::string_view text) {
  std::string path(text);
  if (ProbePath(path)) return path;
  path = Trim(path);
  if (ProbePath(path)) return path;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = Trim(path.substr(1, path.size() - 2));
  return path;
}

bool HasApkExtension(std::string_view path, CodePage codePage) {
  // The file name begins after the last separator that is a character of its own (in GBK, '\\'
  // can be the second byte of a character).
  std::size_t nameStart = 0;
  for (std::size_t pos = 0; pos < path.size(); pos += CharLength(codePage, path, pos)) {
    if (path[pos] == '/' || path[pos] == '\\') nameStart = pos + 1;
  }
  const std::string_view name = path.substr(nameStart);
  // ".apk" alone is a name without an extension. The '.' is never a trail byte, so the four
  // bytes are the characters they look like.
  if (name.size() <= 4 || name[name.size() - 4] != '.') return false;
  std::string extension;
  for (char c : name.substr(name.size() - 3)) extension += Lower(c);
  return extension == "apk";
}

PathProblem ExamineApkPath(const std::string& path, CodePage codePage) {
  if (path.empty()) return PathProblem::Empty;
  if (codePage == CodePage::Utf8 && !IsValidUtf8(path)) return PathProblem::NotUtf8;
  if (path.size() >= MaxPathBytes()) return PathProblem::TooLong;  // before the system is asked
  return ExamineApkFacts(path, ProbePath(path), codePage);
}

PathProblem ExamineApkFacts(const std::string& path, const std::optional<FileFacts>& facts, CodePage codePage) {
  if (path.empty()) return PathProblem::Empty;
  if (codePage == CodePage::Utf8 && !IsValidUtf8(path)) return PathProblem::NotUtf8;
  if (!facts) return HasWildcard(path) ? PathProblem::Wildcard : PathProblem::NotFound;
  if (facts->isDirectory) return PathProblem::Folder;
  if (!HasApkExtension(path, codePage)) return PathProblem::NotApk;
  if (!facts->isRegularFile) return PathProblem::NotRegularFile;
  return PathProblem::None;
}

}  // namespace droplet
