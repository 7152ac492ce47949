#pragma once
// One operation, with its own command and mode from its request to its end.
#include <string>

#include "operations/operation_mode.h"
#include "tools/tool_commands.h"

namespace droplet {

struct PendingOperation {
  OperationMode mode = MODE_INSTALL;
  ToolCommand command;  // what runs; for an uninstall that must inspect first, that inspection
  std::string apkPath;  // the APK it is about (inspect, and an uninstall that must inspect first)
  std::string serial;   // the device of an uninstall that must inspect first
  bool inspectFirst = false;
  bool operator==(const PendingOperation&) const = default;  // same kind, file and device
};

}  // namespace droplet
