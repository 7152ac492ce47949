/*
 * Recognises a request for help and builds the usage text, both steered by the same UsageForms, so
 * that the text names the forms this platform takes.
 */
#include "app/usage_text.h"

#include "tools/tool_locator.h"

namespace droplet {

bool IsHelpArgument(std::string_view argument, const UsageForms& forms) {
  return argument == "--help" || argument == "-h" || (forms.slashQuestion && argument == "/?");
}

std::string UsageText(const UsageForms& forms) {
  const std::string program(forms.program);
  std::string text = "用法：\n";
  text += "  " + program + " [文件…]\n";
  text += "      打开 Droplet 的窗口；给出的文件填入路径框，每个文件先检查一遍。\n";
  text += "      Droplet 的窗口已经打开时，文件交给那个窗口（不另开一个），窗口来到最前面。\n";
  text += "  " + program + (forms.slashQuestion ? " /?" : " --help") + "\n";
  // Names the spellings the line above leaves out: after "/?" these are -h and --help, after
  // "--help" only -h.
  text += std::string("      显示本说明（") + (forms.slashQuestion ? "也可以用 -h 或 --help" : "也可以用 -h") + "）。\n";
  if (forms.version) text += "  " + program + " --version\n      显示版本。\n";
  text +=
      "\n可以给出的文件（扩展名不分大小写，可以一次给出多个，每个文件单独处理）：\n"
      "  .apk    一个 APK 安装包\n"
      "  .apks   bundletool 生成的拆分 APK 包\n"
      "  .xapk   带 manifest.json 的拆分 APK 包，可以含 OBB 数据文件\n"
      "  .apkm   拆分 APK 包（不能是加密的）\n"
      "  .zip    装有 APK 文件的压缩包\n"
      "\n在窗口中选择设备后按“安装”或“卸载”；有两台以上就绪设备时，“全部就绪设备”一项会装到每一台上。\n"
      "Droplet 用 Android SDK 的 adb 和 aapt 工作，会在" +
      ToolSearchDescription() + "中查找它们。\n";
  return text;
}

}  // namespace droplet
