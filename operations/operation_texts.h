#pragma once
// The texts that operations show, in one place (the verdicts' explanations have outcome_texts and
// failure_texts).
#include <chrono>
#include <string>
#include <vector>

#include "operations/apk_path.h"
#include "operations/tool_bound.h"
#include "tools/command_runner.h"

namespace droplet {

inline constexpr const char* kBusyCaption = "处理中,请稍后...";
inline constexpr const char* kDoneCaption = "处理完成";
inline constexpr const char* kNoOutputText = "数据读取失败";
// The start of the message for a path where no file is found; the path follows it.
inline constexpr const char* kFileNotFoundText = "指定文件不存在";
// The start of the message for a tool whose output pipe could not be made.
inline constexpr const char* kPipeFailedText = "创建管道失败";

// The remedies' questions: the same install again with one more option, or the old version removed
// first.
inline constexpr const char* kAllowDowngradeQuestion = "设备上已安装更高版本。允许降级安装？（保留应用数据）";
inline constexpr const char* kReplaceQuestion = "设备上已经安装了这个应用。覆盖安装？（保留应用数据）";
inline constexpr const char* kAllowTestOnlyQuestion = "这是仅供测试的安装包。允许安装测试包？";
inline constexpr const char* kBypassLowTargetSdkQuestion = "应用的目标 SDK 太旧，设备拒绝安装。绕过这项限制安装？";
inline constexpr const char* kRemoveOldVersionQuestion =
    "先卸载设备上的旧版本再安装？卸载会删除该应用在设备上的全部数据。";

// "30 分钟", or whole seconds (rounded up) for a time that is no whole number of minutes.
std::string DurationText(std::chrono::milliseconds bound);

// The message that names the file and says what is wrong with it, in one sentence.
std::string PathProblemText(PathProblem problem, const std::string& path);

// A command line longer than the command buffer holds, which is not run.
std::string CommandTooLongText();
// An install of many APKs (a bundle's splits) or an OBB file's push whose command line passes the
// system's limit, which is not run.
std::string SystemCommandTooLongText();

// An uninstall whose inspection found no package name in `apkPath`.
std::string PackageNameNotReadText(const std::string& apkPath);

// An operation that failed for a reason of this program (`what` says which).
std::string OperationFailedText(const std::string& what);

// An operation ended because its device left the device list (`waiting`: before it ran).
std::string DeviceGoneText(const std::string& serial, bool waiting);

// Why a tool did not run, in one sentence (with what to install when it is missing); empty for one
// that started.
std::string ToolNotRunText(StartResult start, const std::string& tool);

// What the log shows for a capture: the tool's output, or why there is none; and when the tool was
// ended (it ran past `bound`, or its output passed the capture's limit), a line that says so.
std::string LogTextFor(const Capture& capture, const std::string& tool, std::chrono::milliseconds bound = kToolBound);

// Installing bundles of split APKs.
namespace bundle_install_texts {
inline constexpr const char* kNoPrivateFolder = "无法在临时文件夹中建立解压用的文件夹，请检查磁盘空间和临时文件夹的权限。";
// The temporary folder's path has characters that the system's code page lacks, and no short form.
inline constexpr const char* kNoPrivateFolderPath =
    "无法在临时文件夹中建立解压用的文件夹：临时文件夹的路径含有系统代码页无法表示的字符，也没有可用的短路径。"
    "请把环境变量 TEMP 和 TMP 设为只含英文字母和数字的文件夹（例如 C:\\Temp），然后重新启动本程序。";
inline constexpr const char* kNotInstalledSoNoObb = "安装没有成功，数据文件（OBB）没有复制到设备。";
// `entries`, `devicePath` and the names in the texts below as a message shows them (ShownName).
std::string InstallingSplits(const std::vector<std::string>& entries);
std::string ObbPushed(const std::string& devicePath);
// `cause`: why, as adb told it (the sentences below, or an adb problem's cause).
std::string ObbNotPushed(const std::string& devicePath, const std::string& cause);
// An install whose app is on the device but whose OBB files are not all there: its verdict, in the
// log and in a table's result column alike.
inline constexpr const char* kObbMissingVerdict = "已安装，但数据文件没有复制";
inline constexpr const char* kObbPushCut = "adb 复制时被本程序终止（超时或设备已断开），文件可能不完整。";
inline constexpr const char* kObbConnectionLost = "复制过程中与设备的连接中断了（adb 报告 protocol fault）。";
inline constexpr const char* kObbNoSpace = "设备的存储空间不足（adb 报告 No space left on device）。";
inline constexpr const char* kObbNotWritable = "设备不允许写入这个文件夹（adb 报告没有权限或只读）。";
// adb's own last line, quoted; or that it gave no reason.
std::string ObbToolSaid(const std::string& lastLine);
inline constexpr const char* kObbRetry = "处理好上面的问题后重新安装这个安装包。";
inline constexpr const char* kObbReconnect = "检查 USB 线和接口，重新连接设备后重新安装这个安装包。";
inline constexpr const char* kObbFreeSpace = "清理设备的存储空间后重新安装这个安装包。";
inline constexpr const char* kObbAllowStorage = "在设备的设置里检查存储权限（或换用可以写入的存储），然后重新安装这个安装包。";
inline constexpr const char* kObbSeeOutput = "根据下面 adb 的输出处理后重新安装这个安装包。";
// An .xapk's manifest names a package that is not the base APK's own.
std::string ObbPackageMismatch(const std::string& manifestPackage, const std::string& basePackage);
inline constexpr const char* kBasePackageNotRead =
    "未能读出基础 APK 的包名，无法确认数据文件（OBB）该放到哪里，已拒绝安装。请确认安装包完好，或重新下载后再试。";
// Of standalone APKs, the one that fits the device is of another app than the one inspected.
std::string StandaloneOfAnotherApp(const std::string& chosen, const std::string& inspected);
inline constexpr const char* kStandalonePackageNotRead =
    "未能读出安装包里 APK 的包名，无法确认适合此设备的 APK 与检查过的属于同一个应用，已拒绝安装。请确认安装包完好，或重新下载后再试。";
}  // namespace bundle_install_texts

// Inspections: what the log says of aapt beside the program's own reading of the file.
namespace inspection_texts {
inline constexpr const char* kAaptNotNeeded = "未找到 aapt，也不需要它：以上信息由本程序直接从安装包读出。";
// aapt printed another package name than the program read: aapt's is the one used.
std::string PackageNamesDiffer(const std::string& aaptPackage, const std::string& readerPackage);
}  // namespace inspection_texts

// Installing on every ready device at once.
namespace multi_device_texts {
std::string AllReadyDevicesLabel(std::size_t count);  // the device box's last item
std::string Summary(std::size_t installed, std::size_t devices);
// A question about some of the devices (a remedy, a problem before the install); `files` names the
// install when there are several.
std::string OnDevicesQuestion(const std::vector<std::string>& devices, const std::string& files, const std::string& question);
inline constexpr const char* kUninstallNeedsOneDevice = "卸载时请选择一台设备（“全部就绪设备”只用于安装）。";
}  // namespace multi_device_texts

// The logs of operations on several files or devices.
namespace outcome_table_texts {
inline constexpr const char* kFileColumn = "文件";
inline constexpr const char* kDeviceColumn = "设备";
inline constexpr const char* kResultColumn = "结果";
inline constexpr const char* kCauseColumn = "原因";
inline constexpr const char* kSucceeded = "成功";
inline constexpr const char* kFailed = "失败";
inline constexpr const char* kNoCause = "—";
inline constexpr const char* kInstallVerb = "安装";
inline constexpr const char* kUninstallVerb = "卸载";
// A second file of an app that an earlier file of the same request has already dealt with.
std::string AppAlreadyHandledText(const std::string& package);
// "【2/3】a.apk、b.apk": the heading of one file's (or one app's files') part of the log.
std::string Heading(std::size_t index, std::size_t count, const std::string& names);
// "【AcmeX1：a.apk】": the heading of one device's part (or one device's install's part).
std::string Heading(const std::string& name);
// The overall line above the table of several files on one device: "在 3 个文件中，2 个安装成功，…".
std::string FilesSummary(std::size_t succeeded, std::size_t files, const std::string& verb);
// The same for several files on several devices, its items each device's installs.
std::string FilesOnDevicesSummary(std::size_t files, std::size_t devices, std::size_t succeeded, std::size_t items);
}  // namespace outcome_table_texts

}  // namespace droplet
