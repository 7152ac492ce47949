#pragma once
// The texts that operations show.
#include <chrono>
#include <string>

#include "tools/command_runner.h"

namespace droplet {

inline constexpr const char* kBusyCaption = "处理中,请稍后...";
inline constexpr const char* kDoneCaption = "处理完成";
inline constexpr const char* kNoOutputText = "数据读取失败";

// How long an operation's tool may run; one that has not ended by then is ended, so that a hung
// device cannot hold up the requests after it.
inline constexpr std::chrono::milliseconds kToolBound = std::chrono::minutes(30);

// An operation ended because its device left the device list (`waiting`: before it ran).
std::string DeviceGoneText(const std::string& serial, bool waiting);

// What the log shows for a capture: the tool's output, or why there is none; and when the tool was
// ended (it ran past `bound`, or its output passed the capture's limit), a line that says so.
std::string LogTextFor(const Capture& capture, const std::string& tool, std::chrono::milliseconds bound = kToolBound);

}  // namespace droplet
