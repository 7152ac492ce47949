#include "ui/dialog_texts.h"

namespace droplet {

std::string QuitQuestion(std::size_t unfinished) {
  return "还有 " + std::to_string(unfinished) +
         " 项操作未完成。退出后正在进行的操作仍会在后台完成，等待中的操作将被取消。确定退出吗？";
}

std::string UninstallQuestion(const std::string& device, const std::string& app) {
  return "确定要从 " + device + " 卸载 " + app + " 吗？该应用在设备上的数据将被删除。";
}

}  // namespace droplet
