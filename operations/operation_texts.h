#pragma once
// The texts that operations show.
#include <string>

#include "tools/command_runner.h"

namespace droplet {

inline constexpr const char* kBusyCaption = "处理中,请稍后...";
inline constexpr const char* kDoneCaption = "处理完成";
inline constexpr const char* kNoOutputText = "数据读取失败";

// What the log shows for a capture: the tool's output, or why there is none.
std::string LogTextFor(const Capture& capture, const std::string& tool);

}  // namespace droplet
