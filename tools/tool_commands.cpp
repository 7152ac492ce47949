#include "tools/tool_commands.h"

#include <algorithm>

#include "tools/windows_command_line.h"

namespace droplet {

namespace {

constexpr std::size_t kSerialIndex = 1;  // "-s", serial, ...

}  // namespace

bool ToolCommand::IsUtf8(std::size_t index) const {
  return std::find(utf8Args.begin(), utf8Args.end(), index) != utf8Args.end();
}

ToolCommand DeviceListCommand() { return {"adb", {"devices"}}; }

ToolCommand TrackDevicesCommand() { return {"adb", {"track-devices"}}; }

ToolCommand DevicePropertiesCommand(const std::string& serial) {
  return {"adb", {"-s", serial, "shell", "getprop"}, {kSerialIndex}};
}

ToolCommand InstallCommand(const std::string& serial, const std::string& apk, const InstallOptions& options) {
  ToolCommand command{"adb", {"-s", serial, "install"}, {kSerialIndex}};
  if (options.replace) command.args.push_back("-r");
  if (options.allowTestOnly) command.args.push_back("-t");
  if (options.allowDowngrade) command.args.push_back("-d");
  if (options.bypassLowTargetSdk) command.args.push_back("--bypass-low-target-sdk-block");
  command.args.push_back(apk);
  return command;
}

ToolCommand UninstallCommand(const std::string& serial, const std::string& package) {
  if (!IsAndroidPackageName(package)) throw InvalidPackageName(package);
  return {"adb", {"-s", serial, "uninstall", package}, {kSerialIndex}};
}

bool IsAndroidPackageName(std::string_view name) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t parts = 0;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t dot = std::min(name.find('.', begin), name.size());
    const std::string_view part = name.substr(begin, dot - begin);
    if (part.empty() || !isLetter(part.front())) return false;
    for (const char c : part) {
      if (!isLetter(c) && !isDigit(c) && c != '_') return false;
    }
    ++parts;
    if (dot == name.size()) return parts >= 2;
    begin = dot + 1;
  }
}

std::string InvalidPackageNameText(std::string_view name) {
  constexpr std::size_t kShown = 100;  // bytes, cut at a character boundary
  const CodePage codePage = SystemCodePage();
  std::size_t end = 0;
  while (end < name.size() && end + CharLength(codePage, name, end) <= kShown) end += CharLength(codePage, name, end);
  std::string shown;
  for (const char c : name.substr(0, end)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (end < name.size()) shown += "…（共 " + std::to_string(name.size()) + " 字节）";
  return "包名“" + shown + "”不是有效的安卓包名，没有卸载任何应用。请检查这个 APK 文件是否完好、来源是否可靠。";
}

ToolCommand InspectCommand(const std::string& apk) { return {"aapt", {"d", "badging", apk}}; }

std::string CommandLineText(const ToolCommand& command, CodePage codePage) {
  std::vector<std::string> args = command.args;
  for (const std::size_t index : command.utf8Args) {
    if (index < args.size()) ConvertUtf8ToAnsi(args[index], codePage);
  }
  return BuildWindowsCommandLine(command.tool, args, codePage);
}

}  // namespace droplet
