// Associates APK files through XDG: a desktop entry for the program, made the default application
// for the APK MIME type in the user's mimeapps.list. Only regular files are read or written.
#include <cstdlib>
#include <string_view>

#include "association/apk_association.h"
#include "association/desktop_entry.h"
#include "association/mime_apps_list.h"
#include "association/text_file.h"
#include "association/xdg_locations.h"

namespace droplet {
namespace {

const std::string kAssociated = "已将 .apk 文件关联到本程序。";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

std::string Failure(const std::string& what) { return "未能完成 .apk 文件关联：" + what + "。"; }

std::string NotRegularText(const std::string& path) {
  return "文件 " + path + " 不是普通文件（可能是管道、设备或文件夹），未作改动。请删除或改名该项后再试";
}

std::string ReadProblem(ReadResult result, const std::string& path) {
  switch (result) {
    case ReadResult::NotRegular: return NotRegularText(path);
    case ReadResult::TooLarge:
      return "文件 " + path + " 过大（超过 " + std::to_string(kMaxTextFileSize >> 20) + " MiB），不像是关联设置文件，未作改动";
    case ReadResult::Read:
    case ReadResult::Missing:
    case ReadResult::Failed: break;
  }
  return "无法读取文件 " + path;
}

std::string WriteProblem(WriteResult result, const std::string& path) {
  switch (result) {
    case WriteResult::NotRegular: return NotRegularText(path);
    case WriteResult::ReadOnly: return "文件 " + path + " 是只读的，未作改动。如需关联，请先允许写入该文件后再试";
    case WriteResult::Written:
    case WriteResult::Failed: break;
  }
  return "无法写入文件 " + path;
}

// Sets Droplet as the default in mimeapps.list; the problem, empty when it worked.
std::string SetDefault(const XdgAssociationFiles& files) {
  std::string list;
  const ReadResult read = ReadTextFile(files.mimeAppsList, list);
  if (read != ReadResult::Read && read != ReadResult::Missing) return ReadProblem(read, files.mimeAppsList);
  if (!MakeFolders(files.configFolder)) return "无法创建文件夹 " + files.configFolder;
  const WriteResult written =
      ReplaceTextFile(files.mimeAppsList, WithDefaultApplication(list, kApkMimeType, kDesktopFileId));
  return written == WriteResult::Written ? std::string() : WriteProblem(written, files.mimeAppsList);
}

// A desktop's own list ($XDG_CONFIG_HOME/<desktop>-mimeapps.list) comes before mimeapps.list: the
// file and the application it names first for APK files, when that is not Droplet.
std::pair<std::string, std::string> OverridingDefault(const XdgAssociationFiles& files) {
  const std::string current = Environment("XDG_CURRENT_DESKTOP");
  std::string_view desktops = current;
  while (!desktops.empty()) {
    const std::size_t colon = desktops.find(':');
    std::string name(desktops.substr(0, colon));
    desktops = colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
    if (name.empty() || name.find('/') != std::string::npos) continue;
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    const std::string path = files.configFolder + "/" + name + "-mimeapps.list";
    std::string list;
    if (ReadTextFile(path, list) != ReadResult::Read) continue;
    const std::string named = DefaultApplicationIn(list, kApkMimeType);
    if (!named.empty()) {
      if (named == kDesktopFileId) return {};
      return {path, named};
    }
  }
  return {};
}

}  // namespace

AssociationReport AssociateApkFiles(const std::string& programPath) {
  const auto files =
      XdgAssociationFilesFor(Environment("HOME"), Environment("XDG_DATA_HOME"), Environment("XDG_CONFIG_HOME"));
  if (!files) return {Failure("找不到用户主目录（HOME 未设置）。请设置 HOME 后再试")};

  if (!MakeFolders(files->applicationsFolder)) return {Failure("无法创建文件夹 " + files->applicationsFolder)};
  const WriteResult entry = ReplaceTextFile(files->desktopEntry, DesktopEntryText(programPath));
  if (entry != WriteResult::Written) return {Failure(WriteProblem(entry, files->desktopEntry))};

  if (const std::string problem = SetDefault(*files); !problem.empty()) {
    return {"已写入 " + files->desktopEntry + "，Droplet 已出现在 .apk 文件的“打开方式”中，但未能把它设为默认程序：" +
            problem + "。"};
  }
  if (const auto [path, other] = OverridingDefault(*files); !path.empty()) {
    return {"已在 " + files->mimeAppsList + " 中把 Droplet 设为 .apk 文件的默认程序，但桌面环境自己的 " + path +
            " 仍指定 " + other + "，它优先生效。请在桌面环境的“默认应用程序”设置中为 APK 文件选择 Droplet。"};
  }
  return {kAssociated};
}

// Linux desktops have no one settings page for this; the report says where to look.
bool OpenDefaultAppsSettings() { return false; }

}  // namespace droplet
