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

// The path with every byte that is not part of a whole UTF-8 character written as \xHH, so that a
// message can name it.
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

// '*' and '?' are never trail bytes of a double-byte character. The "\\?\" prefix of a Windows
// path is no pattern.
bool HasWildcard(std::string_view path) {
  if (path.rfind("\\\\?\\", 0) == 0) path.remove_prefix(4);
  return path.find_first_of("*?") != std::string_view::npos;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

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

std::string PathProblemText(PathProblem problem, const std::string& path) {
  const std::string quoted = "“" + path + "”";
  switch (problem) {
    case PathProblem::Empty:
      return "请指定APK文件";
    case PathProblem::NotUtf8:
      return "文件名“" + ShowableUtf8(path) + "”不是有效的 UTF-8 编码，本程序无法使用。请将文件重命名后重试。";
    case PathProblem::TooLong:
      return "文件路径过长（不能超过 " + std::to_string(MaxPathBytes() - 1) + " 字节），请将文件移到路径较短的文件夹后重试。";
    case PathProblem::NotFound:
      return "找不到文件" + quoted + "，请检查路径是否正确。";
    case PathProblem::Wildcard:
      return quoted + "是通配符，不是一个文件，请指定一个具体的 APK 文件。";
    case PathProblem::Folder:
      return quoted + "是文件夹，请指定其中的 APK 文件。";
    case PathProblem::NotApk:
      return quoted + "不是 APK 文件，请指定扩展名为 .apk 的文件。";
    case PathProblem::NotRegularFile:
      return quoted + "不是普通文件，请指定 APK 文件。";
    case PathProblem::None:
      break;
  }
  return {};
}

}  // namespace droplet
