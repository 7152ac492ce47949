// Associates APK files through XDG: a desktop entry for the program, made the default application
// for the APK MIME type in the user's mimeapps.list.
#include <cstdlib>

#include "association/apk_association.h"
#include "association/desktop_entry.h"
#include "association/mime_apps_list.h"
#include "association/text_file.h"
#include "association/xdg_locations.h"

namespace droplet {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

std::string Failure(const std::string& what) { return "未能完成 .apk 文件关联:" + what + "。"; }

}  // namespace

std::string AssociateApkFiles(const std::string& programPath) {
  const auto files =
      XdgAssociationFilesFor(Environment("HOME"), Environment("XDG_DATA_HOME"), Environment("XDG_CONFIG_HOME"));
  if (!files) return Failure("找不到用户主目录(HOME 未设置)");

  if (!MakeFolders(files->applicationsFolder) ||
      !ReplaceTextFile(files->desktopEntry, DesktopEntryText(programPath))) {
    return Failure("无法写入文件 " + files->desktopEntry);
  }

  std::string list;
  if (ReadTextFile(files->mimeAppsList, list) == ReadResult::Failed) {
    return Failure("无法读取文件 " + files->mimeAppsList);
  }
  if (!MakeFolders(files->configFolder) ||
      !ReplaceTextFile(files->mimeAppsList, WithDefaultApplication(list, kApkMimeType, kDesktopFileId))) {
    return Failure("无法写入文件 " + files->mimeAppsList);
  }
  return "已将 .apk 文件关联到本程序。";
}

}  // namespace droplet
