#include "operations/operation_texts.h"

#include "tools/tool_hints.h"
#include "tools/tool_locator.h"

namespace droplet {

std::string LogTextFor(const Capture& capture, const std::string& tool) {
  switch (capture.start) {
    case StartResult::ToolNotFound:
      return "未找到 " + tool + " 程序（已在" + ToolSearchDescription() + "中查找）。" + ToolInstallHint(tool);
    case StartResult::PipeFailed:
      return "创建管道失败，未能运行 " + tool + "。";
    case StartResult::StartFailed:
      return "无法启动 " + tool + " 程序。";
    case StartResult::Started:
      break;
  }
  if (capture.text.empty()) return capture.timedOut ? tool + " 没有在限定时间内结束。" : kNoOutputText;
  return capture.text;
}

}  // namespace droplet
