#pragma once
// One operation from its request to its end: a type per kind, each holding what it runs on.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "operations/operation_mode.h"
#include "tools/tool_commands.h"

namespace droplet {

// The device an operation runs on, as the device list knew it at the request.
struct TargetDevice {
  std::string serial;
  std::string label;              // what the device box showed
  std::string manufacturer;       // for the hints of some makers' phones
  int sdk = 0;                    // the API level; 0 when not known
  std::string release;            // "7.1.2"
  std::vector<std::string> abis;  // the ABIs its processor runs, preferred first, as adb spells them
  int density = 0;                // its screen's dots per inch; 0 when not known
  // How the log names it: its label, or its serial when it has none.
  const std::string& Name() const { return label.empty() ? serial : label; }
  bool operator==(const TargetDevice&) const = default;
};

// Keeps a stand-in for the APK (see ui/path_aliases.h) in place while the operation, or a remedy
// made from it, lives; never part of what makes two operations equal.
struct FileHold {
  std::shared_ptr<const void> file;
  bool operator==(const FileHold&) const { return true; }
};

// An install of files on devices: each device gets each file (the APKs of one app together, in one
// install-multiple). One device is the case of one target.
struct InstallRequest {
  std::vector<TargetDevice> targets;
  std::vector<std::string> files;
  std::vector<FileHold> keep;      // the files' stand-ins, side by side with `files`
  InstallOptions options;          // a remedy's retry adds one
  bool checked = false;            // the check before the install was made (a remedy's retry)
  bool oldVersionRemoved = false;  // queued after the uninstall of a conflicting version
  bool operator==(const InstallRequest&) const = default;
};

struct UninstallOperation {
  TargetDevice device;
  std::string package;
  std::vector<std::string> files;  // the files it was asked for, as the history names it; none: by its package
  bool operator==(const UninstallOperation&) const = default;
};

struct InspectOperation {
  std::string apkPath;
  FileHold keep;
  std::optional<TargetDevice> device;  // the one chosen when the file came: what of a bundle fits it
  bool operator==(const InspectOperation&) const = default;
};

// An uninstall whose package was not known at its request: the APK is inspected first, in its turn.
struct InspectThenUninstallOperation {
  TargetDevice device;
  std::string apkPath;
  FileHold keep;
  bool operator==(const InspectThenUninstallOperation&) const = default;
};

// The apps of several files, each file's package once; a file not yet inspected is inspected first.
struct UninstallFilesOperation {
  TargetDevice device;
  std::vector<std::string> apkPaths;
  std::vector<FileHold> keep;
  bool operator==(const UninstallFilesOperation&) const = default;
};

struct InspectFilesOperation {
  std::vector<std::string> apkPaths;
  std::vector<FileHold> keep;
  bool operator==(const InspectFilesOperation&) const = default;
};

// Two operations are equal when they are of one kind, on one file or package and one device (a
// double click that repeats a request).
using PendingOperation = std::variant<InstallRequest, UninstallOperation, InspectOperation, InspectThenUninstallOperation,
                                      UninstallFilesOperation, InspectFilesOperation>;

OperationMode ModeOf(const PendingOperation& operation);
// The first command the operation runs (an inspect-then-uninstall's inspection).
ToolCommand FirstCommand(const PendingOperation& operation);
// The device the operation works on; nothing for an inspection and for an install on several
// devices (adb tells of a device that goes).
std::optional<std::string> DeviceOf(const PendingOperation& operation);

}  // namespace droplet
