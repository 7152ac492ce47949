/*
 * Composes the Chinese sentences about missing tools and refused package names. The hints differ
 * by system and put the tool's name into the text; the refusal first shortens and cleans the name
 * it quotes.
 */
#include "tools/tool_texts.h"

#include "tools/code_page.h"

namespace droplet {

std::string WindowsToolInstallHint(const std::string& tool) {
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

std::string DebianToolInstallHint(const std::string& tool) {
  return "请安装软件包 " + tool + "（sudo apt install " + tool + "），然后重新启动本程序。";
}

std::string PackageManagerToolInstallHint(const std::string& tool) {
  // Any name other than "aapt" is said to belong to Platform-Tools.
  const char* sdkPart = tool == "aapt" ? "Android SDK Build-Tools" : "Android SDK Platform-Tools";
  return "请用系统的软件包管理器安装 " + tool + "（属于 " + sdkPart + "），然后重新启动本程序。";
}

std::string InvalidPackageNameText(std::string_view name) {
  constexpr std::size_t kShown = 100;  // bytes, cut at a character boundary
  const CodePage codePage = SystemCodePage();
  // Grows by whole characters: at 99, a two-byte character would reach 101, so the cut stays at
  // 99.
  std::size_t end = 0;
  while (end < name.size() && end + CharLength(codePage, name, end) <= kShown) end += CharLength(codePage, name, end);
  std::string shown;
  // Without the cast, bytes from 0x80 up could be negative where char is signed and would turn
  // into '?'.
  for (const char c : name.substr(0, end)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (end < name.size()) shown += "…（共 " + std::to_string(name.size()) + " 字节）";
  return "包名“" + shown + "”不是有效的安卓包名，没有卸载任何应用。请检查这个 APK 文件是否完好、来源是否可靠。";
}

}  // namespace droplet
