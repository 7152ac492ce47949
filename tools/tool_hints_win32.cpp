#include "tools/tool_hints.h"

namespace droplet {

std::string ToolInstallHint(const std::string& tool) {
  if (tool == "adb") {
    return "adb.exe 属于 Android SDK Platform-Tools：请下载后把其中的 adb.exe、AdbWinApi.dll 和 AdbWinUsbApi.dll "
           "放到本程序所在的文件夹，然后重新启动本程序。";
  }
  if (tool == "aapt") {
    return "aapt.exe 属于 Android SDK Build-Tools（不在 Platform-Tools 中）：请把其中的 aapt.exe "
           "放到本程序所在的文件夹，然后重新启动本程序。";
  }
  return "请把 " + tool + ".exe 放到本程序所在的文件夹，然后重新启动本程序。";
}

}  // namespace droplet
