#include "operations/command_limits.h"

namespace droplet {

bool FitsCommandBuffer(const ToolCommand& command, CodePage codePage) {
  return CommandLineText(command, codePage).size() < kCommandBufferSize;
}

std::string CommandTooLongText() {
  return "命令行过长（超过 " + std::to_string(kCommandBufferSize - 1) + " 字节），没有执行。请缩短文件路径后重试。";
}

}  // namespace droplet
