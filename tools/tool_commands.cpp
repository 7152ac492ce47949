#include "tools/tool_commands.h"

#include "tools/windows_command_line.h"

namespace droplet {

ToolCommand DeviceListCommand() { return {"adb", {"devices"}}; }

ToolCommand DevicePropertiesCommand(const std::string& serial) { return {"adb", {"-s", serial, "shell", "getprop"}}; }

ToolCommand InstallCommand(const std::string& serial, const std::string& apk) {
  return {"adb", {"-s", serial, "install", apk}};
}

ToolCommand UninstallCommand(const std::string& serial, const std::string& package) {
  return {"adb", {"-s", serial, "uninstall", package}};
}

ToolCommand InspectCommand(const std::string& apk) { return {"aapt", {"d", "badging", apk}}; }

std::string CommandLineText(const ToolCommand& command, CodePage codePage) {
  return BuildWindowsCommandLine(command.tool, command.args, codePage);
}

}  // namespace droplet
