/*
 * Builds the Chinese sentences that operations show in the log, in message boxes and in summaries.
 * The functions keep no state: each picks a sentence by the case and puts in names, counts or
 * limits. Limits are taken from the constants that the program uses, so the wording follows when
 * one changes. LogTextFor is the one that combines sources, joining a tool's output with the
 * reason it was ended.
 */
#include "operations/operation_texts.h"

#include "operations/command_limits.h"
#include "operations/file_probe.h"
#include "tools/string_rules.h"
#include "tools/tool_hints.h"
#include "tools/tool_locator.h"

namespace droplet {

std::string DurationText(std::chrono::milliseconds bound) {
  // Whole minutes are told in minutes, anything else in seconds rounded up: 120000 ms gives 2 分钟,
  // 90000 ms gives 90 秒, and 1500 ms gives (1500 + 999) / 1000 = 2 秒. Rounding up keeps a bound of
  // a few milliseconds from reading as 0 秒.
  if (bound.count() % 60000 == 0) return std::to_string(bound.count() / 60000) + " 分钟";
  return std::to_string((bound.count() + 999) / 1000) + " 秒";
}

std::string PathProblemText(PathProblem problem, const std::string& path) {
  const std::string quoted = "“" + path + "”";
  // There is no default case, so a compiler can warn when a new problem has no text. None falls
  // through to the empty string at the end.
  switch (problem) {
    case PathProblem::Empty:
      return "请指定APK文件";
    case PathProblem::NotUtf8:
      // The raw path is not valid text here, so it goes through ShowableUtf8 instead of the quoted
      // form that other cases use.
      return "文件名“" + ShowableUtf8(path) + "”不是有效的 UTF-8 编码，本程序无法使用。请将文件重命名后重试。";
    case PathProblem::TooLong:
      return "文件路径过长（不能超过 " + std::to_string(MaxPathBytes() - 1) + " 字节），请将文件移到路径较短的文件夹后重试。";
    case PathProblem::NotFound:
      return std::string(kFileNotFoundText) + "：" + quoted + "，请检查路径是否正确。";
    case PathProblem::Wildcard:
      return quoted + "是通配符，不是一个文件，请指定一个具体的 APK 文件。";
    case PathProblem::Folder:
      return quoted + "是文件夹，请指定其中的 APK 文件。";
    case PathProblem::NotApk:
      return quoted + "不是 APK 文件。它里面既没有 AndroidManifest.xml，也没有 APK 文件，不是应用或安装包（.apks、.xapk、.apkm、.zip）。请指定 APK 文件或安装包。";
    case PathProblem::NotRegularFile:
      return quoted + "不是普通文件，请指定 APK 文件。";
    case PathProblem::None:
      break;
  }
  return {};
}

std::string CommandTooLongText() {
  return "命令行过长（超过 " + std::to_string(kCommandBufferSize - 1) + " 字节），没有执行。请缩短文件路径后重试。";
}

std::string SystemCommandTooLongText() {
  // This limit is told in characters, whereas CommandTooLongText tells its own in bytes; the two
  // sentences are not interchangeable.
  return "命令行过长（超过 " + std::to_string(kSystemCommandLineSize - 1) +
         " 个字符），没有执行。请减少一次安装的 APK 文件数量，或把临时文件夹（环境变量 TEMP）设到路径较短的位置后重试。";
}

std::string PackageNameNotReadText(const std::string& apkPath) {
  return "未能从文件 " + apkPath + " 读取包名，没有卸载任何应用。请确认它是完好的 APK 文件。";
}

namespace inspection_texts {
std::string PackageNamesDiffer(const std::string& aaptPackage, const std::string& readerPackage) {
  return "注意：aapt 读出的包名（" + aaptPackage + "）与本程序读出的（" + readerPackage +
         "）不同，卸载和安装前的检查以 aapt 的为准。如果结果不对，请确认文件完好，或换用新版的 aapt。";
}
}  // namespace inspection_texts

std::string OperationFailedText(const std::string& what) { return "操作失败：" + what; }

std::string DeviceGoneText(const std::string& serial, bool waiting) {
  return std::string("设备已断开：") + "设备 " + serial + " 已不在设备列表中，" +
         (waiting ? "等待中的操作已取消。" : "正在进行的操作已中止，结果未知。") +
         "请重新连接设备，等它出现在列表中后再试一次。";
}

// Gives an empty string for Started, so a caller has to test the start result before it shows this
// as a failure.
std::string ToolNotRunText(StartResult start, const std::string& tool) {
  switch (start) {
    case StartResult::ToolNotFound:
      return "未找到 " + tool + " 程序（已在" + ToolSearchDescription() + "中查找）。" + ToolInstallHint(tool);
    case StartResult::PipeFailed:
      return std::string(kPipeFailedText) + "，未能运行 " + tool + "。请关闭一些程序后重试。";
    case StartResult::StartFailed:
      return "无法启动 " + tool + " 程序。";
    case StartResult::Started:
      break;
  }
  return {};
}

std::string LogTextFor(const Capture& capture, const std::string& tool, std::chrono::milliseconds bound) {
  // Comes first because a tool that never ran has no output, and would otherwise be reported as
  // one that printed nothing.
  if (capture.start != StartResult::Started) return ToolNotRunText(capture.start, tool);
  std::string ended;
  // If both flags are set, the timeout is the reason told.
  if (capture.timedOut) {
    ended = tool + " 运行超过 " + DurationText(bound) + "仍未结束，已被终止，操作没有完成。请检查设备是否还在响应（必要时重新连接设备），然后重试。";
  } else if (capture.overflowed) {
    // The shift divides by 1048576 and drops any fraction: a limit of 4194304 bytes would read as
    // 4 MiB.
    ended = tool + " 的输出超过 " + std::to_string(kCaptureLimit >> 20) + " MiB，已停止读取并终止了 " + tool +
            "，操作可能没有完成。请检查设备和文件，然后重试。";
  }
  // A tool that ended by itself gives its output, or a fixed sentence if it printed nothing. One
  // that was ended gives its partial output first and the reason on a line of its own below, so
  // what it printed is not lost.
  if (ended.empty()) return capture.text.empty() ? kNoOutputText : capture.text;
  return capture.text.empty() ? ended : capture.text + "\n" + ended;
}

namespace bundle_install_texts {

std::string InstallingSplits(const std::vector<std::string>& entries) {
  std::string text = "安装 " + std::to_string(entries.size()) + " 个 APK：";
  // Ends with a line break, as ObbPushed does, so that more text can follow directly; the failure
  // texts here have none.
  return text + JoinedList(entries) + "\n";
}

std::string ObbPushed(const std::string& devicePath) { return "数据文件已复制到设备：" + devicePath + "\n"; }

std::string ObbNotPushed(const std::string& devicePath, const std::string& cause) {
  return "数据文件没能复制到设备：" + devicePath + "。" + cause;
}

std::string ObbToolSaid(const std::string& lastLine) {
  // A tool that failed in silence gets a sentence of its own, so the log does not quote an empty
  // string.
  return lastLine.empty() ? "adb 报告复制失败，但没有说明原因。" : "adb 报告：“" + lastLine + "”。";
}

std::string ObbPackageMismatch(const std::string& manifestPackage, const std::string& basePackage) {
  return "安装包的 manifest.json 写的包名是 " + manifestPackage + "，基础 APK 却属于 " + basePackage +
         "，数据文件（OBB）不能放进别的应用的文件夹，已拒绝安装，请确认安装包的来源。";
}

std::string StandaloneOfAnotherApp(const std::string& chosen, const std::string& inspected) {
  return "安装包里适合此设备的 APK（" + chosen + "）与检查过的 APK（" + inspected +
         "）不属于同一个应用，已拒绝安装，请确认安装包的来源。";
}

}  // namespace bundle_install_texts

namespace multi_device_texts {

std::string AllReadyDevicesLabel(std::size_t count) { return "全部就绪设备（" + std::to_string(count) + " 台）"; }

std::string Summary(std::size_t installed, std::size_t devices) {
  // `installed` may not exceed `devices`: the counts are unsigned, so the subtraction below would
  // wrap to a huge number. With 2 of 3 installed it tells 2 successes and 1 failure.
  if (installed == devices) return "已在全部 " + std::to_string(devices) + " 台设备上安装成功。";
  return "在 " + std::to_string(devices) + " 台设备中，" + std::to_string(installed) + " 台安装成功，" +
         std::to_string(devices - installed) + " 台失败，原因见下表；请处理后对失败的设备单独重新安装。";
}

std::string OnDevicesQuestion(const std::vector<std::string>& devices, const std::string& files, const std::string& question) {
  // The bracket with the files is left out when `files` is empty, so no empty pair of brackets
  // shows.
  return "在 " + JoinedList(devices) + " 上" + (files.empty() ? "" : "（" + files + "）") + "：" + question;
}

}  // namespace multi_device_texts

namespace outcome_table_texts {

std::string AppAlreadyHandledText(const std::string& package) {
  return "这个文件属于上面已处理过的应用 " + package + "，没有再次卸载。";
}

std::string Heading(std::size_t index, std::size_t count, const std::string& names) {
  // The index counts from zero and is shown from one: index 0 of 3 gives 【1/3】.
  return "【" + std::to_string(index + 1) + "/" + std::to_string(count) + "】" + names;
}

std::string Heading(const std::string& name) { return "【" + name + "】"; }

std::string FilesSummary(std::size_t succeeded, std::size_t files, const std::string& verb) {
  // The verb is put into both sentences, so one function serves installs and uninstalls.
  // `succeeded` may not exceed `files`, or the unsigned difference below wraps.
  if (succeeded == files) return "全部 " + std::to_string(files) + " 个文件" + verb + "成功。";
  return "在 " + std::to_string(files) + " 个文件中，" + std::to_string(succeeded) + " 个" + verb + "成功，" +
         std::to_string(files - succeeded) + " 个失败，原因见下表；请处理后对失败的文件单独重新" + verb + "。";
}

std::string FilesOnDevicesSummary(std::size_t files, std::size_t devices, std::size_t succeeded, std::size_t items) {
  const std::string what = "在 " + std::to_string(devices) + " 台设备上安装 " + std::to_string(files) + " 个文件，";
  // Success is measured in items, not in files times devices, because several APKs of one app can
  // form one install: three files making two installs on two devices are 4 items, not 6.
  if (succeeded == items) return what + "全部 " + std::to_string(items) + " 项成功。";
  return what + "共 " + std::to_string(items) + " 项：" + std::to_string(succeeded) + " 项成功，" +
         std::to_string(items - succeeded) + " 项失败，原因见下表；请处理后对失败的项单独重新安装。";
}

}  // namespace outcome_table_texts

}  // namespace droplet
