#include "operations/apk_path.h"

#include "operations/file_probe.h"
#include "tools/string_rules.h"

namespace droplet {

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

PathProblem ExamineApkPath(const std::string& path, CodePage codePage) {
  if (Find(path, "apk", 0, codePage) < 0) return PathProblem::NoApk;
  if (path.size() >= MaxPathBytes()) return PathProblem::TooLong;
  if (!ProbePath(path)) return PathProblem::NotFound;
  return PathProblem::None;
}

std::string PathProblemText(PathProblem problem) {
  switch (problem) {
    case PathProblem::NoApk:
      return "请指定APK文件";
    case PathProblem::TooLong:
      return "文件路径过长（不能超过 " + std::to_string(MaxPathBytes() - 1) + " 字节），请将文件移到路径较短的文件夹后重试。";
    case PathProblem::NotFound:
      return "指定文件不存在";
    case PathProblem::None:
      break;
  }
  return {};
}

}  // namespace droplet
