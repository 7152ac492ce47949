/*
 * Builds the Chinese sentences that report an association's result. Texts that name a problem come
 * without a closing full stop, because the sentence that takes them in, such as
 * XdgAssociationFailedText, adds it. An empty problem means success: MimeDatabaseProblemText
 * returns one when the rebuild worked, and XdgBundlesText then reports the bundles as associated.
 */
#include "association/association_texts.h"

#include <string_view>

#include "association/mime_package.h"
#include "association/registry.h"
#include "tools/string_rules.h"

namespace droplet {
namespace {

// Works on full key names, which begin with the root's name; a name shorter than the root's simply
// compares unequal.
bool IsMachineWide(const std::string& keyName) {
  const std::string_view root = RootName(RegistryRoot::LocalMachine);
  return keyName.compare(0, root.size(), root) == 0;
}

std::string NotRegularText(const std::string& path) {
  return "文件 " + path + " 不是普通文件（可能是管道、设备或文件夹），未作改动。请删除或改名该项后再试";
}

}  // namespace

std::string OutcomeLine(const AssociationOutcome& outcome) {
  const std::string& ext = outcome.extension;
  if (outcome.Succeeded()) return "已将 " + ext + " 文件关联到本程序。";

  std::vector<std::string> machineKeys;
  std::vector<std::string> userKeys;
  // The two groups get different sentences: machine-wide keys are explained as skipped without
  // harm to this user, the others are reported as not written. HKEY_CLASSES_ROOT keys fall into
  // the second group.
  for (const std::string& key : outcome.unwrittenKeys) (IsMachineWide(key) ? machineKeys : userKeys).push_back(key);

  std::string line;
  // Without the per-user keys nothing can be claimed to hold, so this branch lists every unwritten
  // key in the order met and marks the machine-wide ones singly.
  if (!outcome.userClassesWritten) {
    line = "未能完成 " + ext + " 文件关联：无法写入注册表项 ";
    for (std::size_t i = 0; i < outcome.unwrittenKeys.size(); ++i) {
      if (i > 0) line += "、";
      line += outcome.unwrittenKeys[i];
      if (IsMachineWide(outcome.unwrittenKeys[i])) line += "（需要管理员权限）";
    }
    line += "。";
  } else {
    // With a protected choice the files still open with the other program, so the line claims only
    // that Droplet can be picked under "打开方式".
    line = outcome.protectedChoice.empty()
               ? "已为当前用户将 " + ext + " 文件关联到本程序。"
               : "已为当前用户注册本程序，" + ext + " 文件的“打开方式”中可以选择它。";
    if (!machineKeys.empty()) {
      line += "全机范围的注册表项 " + JoinedList(machineKeys) +
              " 需要管理员权限，已跳过（不影响当前用户；如需为所有用户关联，请以管理员身份运行本程序后再点“关联文件”）。";
    }
    if (!userKeys.empty()) line += "未能写入注册表项 " + JoinedList(userKeys) + "。";
  }
  // Follows either branch above, so a failed registration can also end with this advice.
  if (!outcome.protectedChoice.empty()) {
    line += "但 " + ext + " 文件的默认程序仍是你此前在系统中选定的 " + outcome.protectedChoice +
            "：这一选择受 Windows 保护，程序无法更改。请在系统设置的“默认应用”中为 " + ext + " 文件选择 Droplet。";
  }
  return line;
}

std::string XdgAssociationFailedText(const std::string& what) { return "未能完成 .apk 文件关联：" + what + "。"; }

std::string XdgNotDefaultText(const std::string& desktopEntry, const std::string& problem) {
  return "已写入 " + desktopEntry + "，Droplet 已出现在 .apk 文件的“打开方式”中，但未能把它设为默认程序：" + problem + "。";
}

std::string XdgOverriddenText(const std::string& mimeAppsList, const std::string& path, const std::string& other) {
  return "已在 " + mimeAppsList + " 中把 Droplet 设为 .apk 文件的默认程序，但桌面环境自己的 " + path + " 仍指定 " + other +
         "，它优先生效。请在桌面环境的“默认应用程序”设置中为 APK 文件选择 Droplet。";
}

std::string ReadProblemText(ReadResult result, const std::string& path) {
  switch (result) {
    case ReadResult::NotRegular: return NotRegularText(path);
    case ReadResult::TooLarge:
      // The shift by 20 turns bytes into whole MiB: a limit of 4194304 bytes would read as 4.
      return "文件 " + path + " 过大（超过 " + std::to_string(kMaxTextFileSize >> 20) + " MiB），不像是关联设置文件，未作改动";
    // Read and Missing are no problems in themselves; they are listed so that the switch names
    // each result, and share the general text below.
    case ReadResult::Read:
    case ReadResult::Missing:
    case ReadResult::Failed: break;
  }
  return "无法读取文件 " + path;
}

std::string WriteProblemText(WriteResult result, const std::string& path) {
  switch (result) {
    case WriteResult::NotRegular: return NotRegularText(path);
    case WriteResult::ReadOnly: return "文件 " + path + " 是只读的，未作改动。如需关联，请先允许写入该文件后再试";
    case WriteResult::Written:
    case WriteResult::Failed: break;
  }
  return "无法写入文件 " + path;
}

std::string XdgBundlesText(const std::string& problem) {
  if (problem.empty()) return "安装包 " + BundleExtensionList() + " 文件也已关联到本程序。";
  return "但未能登记安装包 " + BundleExtensionList() + " 的文件类型：" + problem +
         "。这些文件仍可拖入本程序的窗口安装。";
}

std::string MimeDatabaseProblemText(const Capture& update) {
  constexpr const char* kTool = "update-mime-database";
  switch (update.start) {
    case StartResult::Started: break;
    case StartResult::ToolNotFound:
      return std::string("找不到 ") + kTool + "（请安装 shared-mime-info 软件包后再点“关联文件”）";
    case StartResult::PipeFailed:
    case StartResult::StartFailed: return std::string("无法启动 ") + kTool;
  }
  // Starting the tool is not enough: only a normal exit with code 0 counts as success. A timeout,
  // another code or another end state falls through to the problem text, with the tool's own
  // output added when there is some.
  if (update.exit.state == ExitState::Exited && update.exit.code == 0) return "";
  std::string problem = std::string(kTool) + " 未能完成";
  if (update.timedOut) problem += "（超时）";
  if (!update.text.empty()) problem += "，它输出：" + update.text;
  return problem;
}

std::string XdgFolderNotMadeText(const std::string& folder) { return "无法创建文件夹 " + folder; }

}  // namespace droplet
