#pragma once
// The adb and aapt command lines Droplet runs: the tool's bare name and its argument list. Every
// variable part (serial, APK path, package name) is exactly one argument, whatever it holds.
#include <string>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

struct ToolCommand {
  std::string tool;               // bare name: "adb" or "aapt"
  std::vector<std::string> args;  // passed one by one; never through a shell
  bool operator==(const ToolCommand&) const = default;
};

ToolCommand DeviceListCommand();                                                // adb devices
ToolCommand DevicePropertiesCommand(const std::string& serial);                 // adb -s S shell getprop
ToolCommand InstallCommand(const std::string& serial, const std::string& apk);  // adb -s S install P
ToolCommand UninstallCommand(const std::string& serial, const std::string& package);
ToolCommand InspectCommand(const std::string& apk);  // aapt d badging P

// The command as one line: the bare tool name and the arguments quoted by the Windows rules.
std::string CommandLineText(const ToolCommand& command, CodePage codePage);

}  // namespace droplet
