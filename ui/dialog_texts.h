#pragma once
// The texts the dialog shows, in one place: its questions before what cannot be undone, what the
// log says of a request (also of requests on several files), and the notes of the window's own checks.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "operations/operation_sink.h"
#include "tools/bundle/bundle_kind.h"

namespace droplet {

// The caption of every message box.
inline constexpr const char* kApplicationName = "友情提示";
// The path box's cue: shown while the box is empty, never part of its text.
inline constexpr const char* kPathCue = "文件路径";
// The caption painted over the robot picture.
inline constexpr const char* kDecorationCaption = "安装器";
// The log box before anything has been logged.
inline constexpr const char* kLogPlaceholder = "日志";

// The open-file dialog (Ctrl+O): its title and its kinds of file, the patterns of the first.
inline constexpr const char* kOpenFilesTitle = "选择要安装的安卓应用";
inline constexpr const char* kAppFilesFilter = "安卓应用（*.apk;*.apks;*.xapk;*.apkm）";
inline constexpr const char* kAppFilePatterns = "*.apk;*.apks;*.xapk;*.apkm";
inline constexpr const char* kAllFilesFilter = "所有文件（*.*）";       // Windows: *.* is every file
inline constexpr const char* kAllFilesFilterPosix = "所有文件（*）";  // elsewhere a name needs no dot
// The open-file dialog gave no files: more were chosen than its answer holds; it failed with
// `code` (CommDlgExtendedError).
inline constexpr const char* kTooManyFilesChosenText =
    "选择的文件太多，超出了一次能接收的长度。请分几次选择，或把文件拖放到窗口中。";
std::string FileDialogFailedText(unsigned long code);

// What the log shows as an install or an uninstall is queued.
std::string InstallingText(const std::string& path);
// Above the progress bar: "正在发送：45%（23.4 MB / 52.0 MB）", then "设备正在安装…" (and, after a
// cancel that came too late, why it waits).
std::string ProgressText(const InstallProgress& progress);
inline constexpr const char* kCancelButton = "取消";
std::string UninstallingText(const std::string& app);
// Between two parts of the log (two operations' results).
inline constexpr const char* kLogRule = "————————————————";
// Above the log's parts once the oldest have gone from the box.
inline constexpr const char* kEarlierPartsGoneText = "（更早的记录已移出日志框。）";
// A request that repeats the latest one within the double-click time.
inline constexpr const char* kRepeatedRequestDroppedText = "与上一个请求相同，且间隔短于双击时间，已当作双击忽略。要再做一次，请稍等片刻再点。";
inline constexpr const char* kUninstallDeclinedText = "已取消卸载，设备上的应用没有改动。";

// At start-up: adb did not list the devices within `bound`.
std::string DeviceListTimedOutText(std::chrono::milliseconds bound);
// At start-up: the path on the command line does not fit `limit` bytes.
std::string StartupPathTooLongText(std::size_t limit);

// The note in place of the middle of a long output: `omitted` bytes, saved whole to `file` (none:
// the file could not be saved).
std::string OmittedOutputText(std::size_t omitted, const std::string* file);

// Asked when the window is to close while operations run or wait.
std::string QuitQuestion(std::size_t unfinished);

// Asked before an uninstall. `app` names what goes: the package (with its label when known), or the
// APK file whose package is not read yet.
std::string UninstallQuestion(const std::string& device, const std::string& app);

// Before the uninstall of the apps of several files.
std::string UninstallAppsQuestion(const std::string& device, const std::vector<std::string>& apps);

// The files of a request in the log's first line: the first path and how many there are.
std::string FilesText(const std::vector<std::string>& paths);
// The files that cannot be used, each with its problem, and what happens to the others.
std::string SkippedFilesText(const std::vector<std::string>& problems, std::size_t usable);

// The path check's note on a file that is an APK (kind Apk) or a bundle by its content, under a
// name that does not say so (none of the extensions, or the other kind's); and why no stand-in with `extension` could be made for it.
std::string ContentKindNote(const std::string& path, BundleKind kind);
std::string StandInNotMadeText(const std::string& path, const std::string& extension);

// A dropped folder that holds no APK file or bundle of its own; the files in `folder` named like
// APKs whose names the code page cannot hold.
std::string NoApkInFolderText(const std::string& folder);
std::string UnnamedFolderFilesText(const std::string& folder, std::size_t count);

}  // namespace droplet
