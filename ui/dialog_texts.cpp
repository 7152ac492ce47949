#include "ui/dialog_texts.h"

namespace droplet {

std::string QuitQuestion(std::size_t unfinished) {
  return "还有 " + std::to_string(unfinished) +
         " 项操作未完成。退出后正在进行的操作仍会在后台完成，等待中的操作将被取消。确定退出吗？";
}

std::string UninstallQuestion(const std::string& device, const std::string& app) {
  return "确定要从 " + device + " 卸载 " + app + " 吗？该应用在设备上的数据将被删除。";
}

std::string DefaultAppsQuestion() {
  return "要现在打开系统的“默认应用”设置吗？在其中为 .apk 文件选择 Droplet 即可。";
}

std::string DefaultAppsNotOpenedText() {
  return "未能打开系统的“默认应用”设置。请从“开始 > 设置 > 应用 > 默认应用”打开它，再为 .apk 文件选择 Droplet。";
}

}  // namespace droplet
