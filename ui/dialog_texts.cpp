/*
 * Builds the sentences the dialog shows for questions, failures, skipped files, progress and
 * shortened output, joining fixed text with paths, counts and names. No function here keeps state
 * between calls. Callers pass raw numbers and the rounding happens here: megabytes to the nearest
 * tenth, percent downward, seconds upward. The notes on file kinds set the kind that a name
 * suggests against the kind passed in.
 */
#include "ui/dialog_texts.h"

#include "operations/install_session.h"
#include "tools/shown_text.h"
#include "tools/string_rules.h"

namespace droplet {

std::string QuitQuestion(std::size_t unfinished) {
  return "还有 " + std::to_string(unfinished) +
         " 项操作未完成。退出后正在进行的操作仍会在后台完成，等待中的操作将被取消。确定退出吗？";
}

namespace {

// The app's name between words: set off by spaces, except at its own full-width marks.
std::string Spaced(const std::string& app) {
  // A plain name gets a space on both sides, one in “ ” gets none, and one that merely ends in ）
  // gets only the space before it.
  const bool closed = app.ends_with("）") || app.ends_with("”");
  return (app.starts_with("“") ? "" : " ") + app + (closed ? "" : " ");
}

}  // namespace

std::string UninstallQuestion(const std::string& device, const std::string& app) {
  return "确定要从 " + device + " 卸载" + Spaced(app) + "吗？该应用在设备上的数据将被删除。";
}

std::string UninstallAppsQuestion(const std::string& device, const std::vector<std::string>& apps) {
  if (apps.size() == 1) return UninstallQuestion(device, apps.front());
  return "确定要从 " + device + " 卸载" + Spaced(JoinedList(apps)) + "这 " + std::to_string(apps.size()) +
         " 个应用吗？这些应用在设备上的数据将被删除。";
}

// Counts the hexadecimal digits needed, at least one, so that 0 still prints a digit: 0x3002 stops
// at four, as shifting it by 16 bits leaves nothing. The bound of eight also keeps the shift below
// 32, the width of unsigned long on Windows.
std::string FileDialogFailedText(unsigned long code) {
  // Printed as hexadecimal without leading zeros, the way the dialog's error codes are listed.
  int digits = 1;
  while (digits < 8 && (code >> (4 * digits)) != 0) ++digits;
  std::string text = "无法打开选择文件的窗口（错误 ";
  AppendHex(text, "0x", static_cast<unsigned>(code), digits);
  return text + "）。请把文件拖放到窗口中，或在路径框中输入路径后按回车。";
}

std::string FilesText(const std::vector<std::string>& paths) {
  // `paths` must not be empty: both returns read its first element.
  if (paths.size() == 1) return paths.front();
  return paths.front() + " 等 " + std::to_string(paths.size()) + " 个文件";
}

std::string SkippedFilesText(const std::vector<std::string>& problems, std::size_t usable) {
  std::string text = "以下文件无法使用，已跳过：";
  for (const std::string& problem : problems) text += "\n" + problem;
  text += usable == 0 ? "\n没有可以处理的文件，请重新选择。"
                      : "\n其余 " + std::to_string(usable) + " 个文件照常处理。";
  return text;
}

// The order of the tests matters: a bundle named .apk is taken first, then an APK named as a
// bundle. An APK that gets past both has a name of no known kind, which is what the third sentence
// relies on.
std::string ContentKindNote(const std::string& path, BundleKind kind) {
  const std::string quoted = "“" + path + "”";
  const BundleKind named = BundleKindFromName(path);
  if (named == BundleKind::Apk && kind != BundleKind::Apk) {
    return "按内容识别：" + quoted + "的名字以 .apk 结尾，但它不是单个 APK，而是装有 APK 的安装包（" + BundleKindName(kind) +
           "）；解压用的是它的临时替身，操作结束后即删除。";
  }
  if (named != BundleKind::Apk && named != BundleKind::Unknown && kind == BundleKind::Apk) {
    return "按内容识别：" + quoted + "的名字是安装包（" + BundleKindName(named) +
           "）的扩展名，但它是单个 APK 文件；交给 adb 的是它以 .apk 结尾的临时替身，操作结束后即删除。";
  }
  if (kind == BundleKind::Apk) {
    return "按内容识别：" + quoted + "的名字不以 .apk 结尾，但它是 APK 文件；交给 adb 的是它以 .apk 结尾的临时替身，操作结束后即删除。";
  }
  return "按内容识别：" + quoted + "的名字不是安装包的扩展名，但它是装有 APK 的安装包（" + BundleKindName(kind) +
         "）；解压用的是它的临时替身，操作结束后即删除。";
}

std::string StandInNotMadeText(const std::string& path, const std::string& extension) {
  return "无法为“" + path + "”在临时文件夹中建立以 " + extension +
         " 结尾的临时替身，没有执行。请检查磁盘空间和临时文件夹的权限，或把文件改名为以 " + extension + " 结尾后重试。";
}

std::string NoApkInFolderText(const std::string& folder) {
  return "文件夹“" + folder +
         "”里没有 APK 文件。本程序只看文件夹里直接放着的 APK 文件和安装包（.apks、.xapk、.apkm、.zip），不看子文件夹；"
         "请把 APK 文件拖进窗口，或拖入装有 APK 文件的文件夹。";
}

std::string UnnamedFolderFilesText(const std::string& folder, std::size_t count) {
  return "文件夹“" + folder + "”里有 " + std::to_string(count) +
         " 个文件的名字含有本程序无法使用的字符，没有列出；要处理它们，请把这些文件直接拖进窗口。";
}

std::string InstallingText(const std::string& path) { return "正在安装:" + path; }

namespace {

// One decimal, in MB of 1024 × 1024 bytes, as the system's file windows count them.
std::string Megabytes(std::uint64_t bytes) {
  // Adding half of 2^20 before the shift rounds to the nearest tenth: 1,572,864 bytes give 15
  // tenths, shown as "1.5 MB". The product with 10 wraps only for sizes above about 1.8 × 10^18
  // bytes.
  const std::uint64_t tenths = (bytes * 10 + (std::uint64_t{1} << 19)) >> 20;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::string ProgressText(const InstallProgress& progress) {
  switch (progress.phase) {
    case InstallProgress::Phase::Idle:
      return "";
    case InstallProgress::Phase::Sending:
      // The division drops the remainder, so 999 permille still reads 99% and 100% appears only at
      // 1000.
      return "正在发送：" + std::to_string(progress.permille / 10) + "%（" + Megabytes(progress.sent) + " / " +
             Megabytes(progress.total) + "）";
    case InstallProgress::Phase::Installing:
      return progress.cannotCancel ? std::string("设备正在安装…") + install_session_texts::kCannotCancel : "设备正在安装…";
  }
  // Reached only by a phase value outside the enumerators, which shows nothing, like Idle.
  return "";
}

std::string UninstallingText(const std::string& app) { return "正在卸载:" + app; }

std::string DeviceListTimedOutText(std::chrono::milliseconds bound) {
  // Rounds up to whole seconds, so a bound of 1500 ms reads 2 and one below a second never reads 0
  // unless it is zero.
  return "adb 没有在 " + std::to_string((bound.count() + 999) / 1000) + " 秒内列出设备，设备列表可能不完整。";
}

std::string StartupPathTooLongText(std::size_t limit) {
  return "命令行给出的文件路径过长（超过 " + std::to_string(limit) + " 字节），已忽略。";
}

// A null `file` means that the full output has no saved copy, and the text then points to the
// temporary folder instead of a path.
std::string OmittedOutputText(std::size_t omitted, const std::string* file) {
  const std::string bytes = std::to_string(omitted);
  return file ? "…（已省略 " + bytes + " 字节，完整输出见 " + *file + "）…"
              : "…（已省略 " + bytes + " 字节；完整输出未能保存到临时文件夹，请检查临时文件夹是否可写）…";
}

}  // namespace droplet
