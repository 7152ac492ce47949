#include "operations/operation_texts.h"

#include "tools/tool_hints.h"
#include "tools/tool_locator.h"

namespace droplet {

namespace {

std::string Duration(std::chrono::milliseconds bound) {
  if (bound.count() % 60000 == 0) return std::to_string(bound.count() / 60000) + " 分钟";
  return std::to_string((bound.count() + 999) / 1000) + " 秒";
}

}  // namespace

std::string DeviceGoneText(const std::string& serial, bool waiting) {
  return std::string("设备已断开：") + "设备 " + serial + " 已不在设备列表中，" +
         (waiting ? "等待中的操作已取消。" : "正在进行的操作已中止，结果未知。") +
         "请重新连接设备，等它出现在列表中后再试一次。";
}

std::string LogTextFor(const Capture& capture, const std::string& tool, std::chrono::milliseconds bound) {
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
  std::string ended;
  if (capture.timedOut) {
    ended = tool + " 运行超过 " + Duration(bound) + "仍未结束，已被终止，操作没有完成。请检查设备是否还在响应（必要时重新连接设备），然后重试。";
  } else if (capture.overflowed) {
    ended = tool + " 的输出超过 " + std::to_string(kCaptureLimit >> 20) + " MiB，已停止读取并终止了 " + tool +
            "，操作可能没有完成。请检查设备和文件，然后重试。";
  }
  if (ended.empty()) return capture.text.empty() ? kNoOutputText : capture.text;
  return capture.text.empty() ? ended : capture.text + "\n" + ended;
}

}  // namespace droplet
