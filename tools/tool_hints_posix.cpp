#include <unistd.h>

#include "tools/tool_hints.h"

namespace droplet {
namespace {

// Debian and the systems made from it carry both tools as packages of their own names.
bool IsDebianFamily() { return ::access("/etc/debian_version", F_OK) == 0; }

}  // namespace

std::string ToolInstallHint(const std::string& tool) {
  if (IsDebianFamily()) return "请安装软件包 " + tool + "（sudo apt install " + tool + "），然后重新启动本程序。";
  const char* sdkPart = tool == "aapt" ? "Android SDK Build-Tools" : "Android SDK Platform-Tools";
  return "请用系统的软件包管理器安装 " + tool + "（属于 " + sdkPart + "），然后重新启动本程序。";
}

}  // namespace droplet
