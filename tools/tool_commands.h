#pragma once
// The adb and aapt command lines Droplet runs: the tool's bare name and its argument list. Every
// variable part (serial, APK path, package name) is exactly one argument, whatever it holds.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"
#include "tools/tool_texts.h"

namespace droplet {

struct ToolCommand {
  std::string tool;               // bare name: "adb" or "aapt"
  std::vector<std::string> args;  // passed one by one; never through a shell
  // The arguments (by index) that are UTF-8: a serial exactly as adb's device listing printed it, a
  // path on the device; the others are in the program's code page. Each reaches the tool whole.
  std::vector<std::size_t> utf8Args = {};

  bool IsUtf8(std::size_t index) const;
  bool operator==(const ToolCommand&) const = default;
};

// What an install may allow beyond a plain install, each one adb option.
struct InstallOptions {
  bool replace = false;             // -r: reinstall over the installed app, keeping its data
  bool allowTestOnly = false;       // -t: an APK marked as test-only
  bool allowDowngrade = false;      // -d: a lower versionCode than the installed one
  bool bypassLowTargetSdk = false;  // --bypass-low-target-sdk-block: an old target SDK on Android 14+
  bool operator==(const InstallOptions&) const = default;
};

ToolCommand DeviceListCommand();                                                // adb devices
ToolCommand DevicePropertiesCommand(const std::string& serial);                 // adb -s S shell getprop
// adb -s S shell getprop NAME (one property)
ToolCommand DevicePropertyCommand(const std::string& serial, const std::string& name);
ToolCommand TrackDevicesCommand();  // adb track-devices
// adb -s S install [options] P
ToolCommand InstallCommand(const std::string& serial, const std::string& apk, const InstallOptions& options = {});
// adb -s S install-multiple [options] P... (the APKs of one app: its base and its splits)
ToolCommand InstallMultipleCommand(const std::string& serial, const std::vector<std::string>& apks,
                                   const InstallOptions& options = {});
// adb -s S uninstall P, for a valid package name only (IsAndroidPackageName): any other, such as
// "-k" or "--user", would reach adb or the device as an option. Throws InvalidPackageName otherwise.
ToolCommand UninstallCommand(const std::string& serial, const std::string& package);

// The package manager's install session, one shell command each (the device's shell joins the
// words: each is a number, a session's digits, a name of ours or an option of ours).
// adb -s S shell cmd package install-create -S TOTAL [options]
ToolCommand SessionCreateCommand(const std::string& serial, std::uint64_t total, const InstallOptions& options);
// adb -s S shell cmd package install-write -S SIZE ID N.apk -: the n-th file (from 1), read from
// adb's standard input. The session IDs are digits (IsSessionId); others throw std::invalid_argument.
ToolCommand SessionWriteCommand(const std::string& serial, std::uint64_t size, const std::string& session,
                                std::size_t number);
ToolCommand SessionCommitCommand(const std::string& serial, const std::string& session);   // install-commit ID
ToolCommand SessionAbandonCommand(const std::string& serial, const std::string& session);  // install-abandon ID
bool IsSessionId(std::string_view id);
ToolCommand InspectCommand(const std::string& apk);  // aapt d badging P
// adb -s S push LOCAL REMOTE: a file of this computer (in the program's code page) to a path on the
// device, which is UTF-8 as the device names its files.
ToolCommand PushCommand(const std::string& serial, const std::string& local, const std::string& remote);

// Devices on the network. `address` is "HOST:PORT", checked beforehand (wireless/network_address.h).
// The pairing code is never an argument (other users can read a command line): without one, adb
// asks for it and reads a line of its standard input (PairingCodeInput).
ToolCommand AdbVersionCommand();                                    // adb version
ToolCommand MdnsServicesCommand();                                  // adb mdns services
ToolCommand PairCommand(const std::string& address);                // adb pair A
ToolCommand ConnectCommand(const std::string& address);             // adb connect A
ToolCommand DisconnectCommand(const std::string& address);          // adb disconnect A
// What `adb pair` is given to read: the code (or QR password) and a line feed.
std::string PairingCodeInput(std::string_view code);

// An Android package name: at least two parts separated by dots, each a letter followed by
// letters, digits and underscores (ASCII).
bool IsAndroidPackageName(std::string_view name);

// Why a name is not uninstalled: InvalidPackageNameText (tool_texts.h).
class InvalidPackageName : public std::invalid_argument {
 public:
  explicit InvalidPackageName(std::string_view name) : std::invalid_argument(InvalidPackageNameText(name)) {}
};

// The command as one line, for showing: the bare tool name and the arguments quoted by the Windows
// rules, a UTF-8 argument converted into `codePage` first.
std::string CommandLineText(const ToolCommand& command, CodePage codePage);

}  // namespace droplet
