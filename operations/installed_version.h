#pragma once
// The version of an app the device already has, read from `dumpsys package PACKAGE` before an
// install, and what the install then does to it: an upgrade, the same version again, or a downgrade,
// which is asked about before anything is sent.
#include <optional>
#include <string>
#include <string_view>

#include "tools/apk_badging.h"
#include "tools/tool_commands.h"

namespace droplet {

struct InstalledVersion {
  long long versionCode = 0;
  std::string versionName;  // empty when the device gave none
  bool operator==(const InstalledVersion&) const = default;
};

// adb -s S shell dumpsys package P, for a valid package name only (throws InvalidPackageName).
ToolCommand InstalledPackageCommand(const std::string& serial, const std::string& package);

// The version in the first section of `package` ("Package [P] (…):"); nothing when the device has no
// such package or its section names no versionCode. The section's version is the package's on every
// user of the device.
std::optional<InstalledVersion> ParseInstalledVersion(std::string_view dumpsys, std::string_view package);

struct VersionStep {
  enum class Kind { NotKnown, Upgrade, Same, Downgrade };
  Kind kind = Kind::NotKnown;
  std::string text;  // the log's line ("将升级：…"), or the downgrade's problem; empty when not known
};
// What installing `apk` does over `installed`.
VersionStep StepOver(const InstalledVersion& installed, const ApkBadging& apk);

}  // namespace droplet
