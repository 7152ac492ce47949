#include "tools/tool_commands.h"

#include <algorithm>

#include "tools/windows_command_line.h"

namespace droplet {

namespace {

// Counts within args, which leaves out the tool name: "-s" is 0, the serial 1.
constexpr std::size_t kSerialIndex = 1;  // "-s", serial, ...

}  // namespace

bool ToolCommand::IsUtf8(std::size_t index) const {
  return std::find(utf8Args.begin(), utf8Args.end(), index) != utf8Args.end();
}

ToolCommand DeviceListCommand() { return {"adb", {"devices"}}; }

ToolCommand TrackDevicesCommand() { return {"adb", {"track-devices"}}; }

ToolCommand AdbVersionCommand() { return {"adb", {"version"}}; }
ToolCommand MdnsServicesCommand() { return {"adb", {"mdns", "services"}}; }
ToolCommand PairCommand(const std::string& address) { return {"adb", {"pair", address}}; }
std::string PairingCodeInput(std::string_view code) { return std::string(code) + "\n"; }
ToolCommand ConnectCommand(const std::string& address) { return {"adb", {"connect", address}}; }
ToolCommand DisconnectCommand(const std::string& address) { return {"adb", {"disconnect", address}}; }

ToolCommand DevicePropertiesCommand(const std::string& serial) {
  return {"adb", {"-s", serial, "shell", "getprop"}, {kSerialIndex}};
}

ToolCommand DevicePropertyCommand(const std::string& serial, const std::string& name) {
  return {"adb", {"-s", serial, "shell", "getprop", name}, {kSerialIndex}};
}

namespace {

// Gives the command without its files: callers append the APK paths, so that the options stand
// ahead of them.
ToolCommand InstallWithOptions(const std::string& serial, const char* verb, const InstallOptions& options) {
  ToolCommand command{"adb", {"-s", serial, verb}, {kSerialIndex}};
  if (options.replace) command.args.push_back("-r");
  if (options.allowTestOnly) command.args.push_back("-t");
  if (options.allowDowngrade) command.args.push_back("-d");
  if (options.bypassLowTargetSdk) command.args.push_back("--bypass-low-target-sdk-block");
  return command;
}

}  // namespace

ToolCommand InstallCommand(const std::string& serial, const std::string& apk, const InstallOptions& options) {
  ToolCommand command = InstallWithOptions(serial, "install", options);
  command.args.push_back(apk);
  return command;
}

ToolCommand InstallMultipleCommand(const std::string& serial, const std::vector<std::string>& apks,
                                   const InstallOptions& options) {
  ToolCommand command = InstallWithOptions(serial, "install-multiple", options);
  command.args.insert(command.args.end(), apks.begin(), apks.end());
  return command;
}

ToolCommand UninstallCommand(const std::string& serial, const std::string& package) {
  if (!IsAndroidPackageName(package)) throw InvalidPackageName(package);
  return {"adb", {"-s", serial, "uninstall", package}, {kSerialIndex}};
}

namespace {

ToolCommand PackageShellCommand(const std::string& serial, std::vector<std::string> words) {
  ToolCommand command{"adb", {"-s", serial, "shell", "cmd", "package"}, {kSerialIndex}};
  command.args.insert(command.args.end(), words.begin(), words.end());
  return command;
}

const std::string& CheckedSession(const std::string& session) {
  if (!IsSessionId(session)) throw std::invalid_argument("not an install session: " + session);
  return session;
}

}  // namespace

ToolCommand SessionCreateCommand(const std::string& serial, std::uint64_t total, const InstallOptions& options) {
  ToolCommand command = PackageShellCommand(serial, {"install-create", "-S", std::to_string(total)});
  const ToolCommand flags = InstallWithOptions(serial, "install", options);
  command.args.insert(command.args.end(), flags.args.begin() + 3, flags.args.end());
  return command;
}

ToolCommand SessionWriteCommand(const std::string& serial, std::uint64_t size, const std::string& session,
                                std::size_t number) {
  return PackageShellCommand(serial, {"install-write", "-S", std::to_string(size), CheckedSession(session),
                                      std::to_string(number) + ".apk", "-"});
}

ToolCommand SessionCommitCommand(const std::string& serial, const std::string& session) {
  return PackageShellCommand(serial, {"install-commit", CheckedSession(session)});
}

ToolCommand SessionAbandonCommand(const std::string& serial, const std::string& session) {
  return PackageShellCommand(serial, {"install-abandon", CheckedSession(session)});
}

bool IsSessionId(std::string_view id) {
  return !id.empty() && id.size() <= 18 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsAndroidPackageName(std::string_view name) {
  const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t parts = 0;
  std::size_t begin = 0;
  for (;;) {
    // With no dot left, min turns npos into the size, so the last part is checked like the others.
    // "com.a" stops at 3 and 5 and passes with two parts; "com." leaves an empty second part and
    // fails.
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

ToolCommand InspectCommand(const std::string& apk) { return {"aapt", {"d", "badging", apk}}; }

ToolCommand PushCommand(const std::string& serial, const std::string& local, const std::string& remote) {
  // Index 4 is the remote path; the local one at 3 stays unmarked.
  return {"adb", {"-s", serial, "push", local, remote}, {kSerialIndex, 4}};
}

std::string CommandLineText(const ToolCommand& command, CodePage codePage) {
  // Converting a copy leaves the command's own UTF-8 bytes as they were.
  std::vector<std::string> args = command.args;
  for (const std::size_t index : command.utf8Args) {
    if (index < args.size()) ConvertUtf8ToAnsi(args[index], codePage);
  }
  return BuildWindowsCommandLine(command.tool, args, codePage);
}

}  // namespace droplet
