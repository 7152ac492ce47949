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
  std::vector<std::string> abis;  // the ABIs its processor runs, preferred first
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

struct InstallOperation {
  TargetDevice device;
  std::string apkPath;
  InstallOptions options;
  bool checked = false;            // the check before the install was made (a remedy's retry)
  bool oldVersionRemoved = false;  // queued after the uninstall of a conflicting version
  FileHold keep;
  std::vector<std::string> moreApks;  // the same app's other APKs (its splits): one install-multiple
  bool operator==(const InstallOperation&) const = default;
};

struct UninstallOperation {
  TargetDevice device;
  std::string package;
  bool operator==(const UninstallOperation&) const = default;
};

struct InspectOperation {
  std::string apkPath;
  FileHold keep;
  bool operator==(const InspectOperation&) const = default;
};

// An uninstall whose package was not known at its request: the APK is inspected first, in its turn.
struct InspectThenUninstallOperation {
  TargetDevice device;
  std::string apkPath;
  FileHold keep;
  bool operator==(const InspectThenUninstallOperation&) const = default;
};

// Several files, one after the other (the APKs of one app together), each with its verdict.
struct InstallFilesOperation {
  TargetDevice device;
  std::vector<std::string> apkPaths;
  std::vector<FileHold> keep;
  bool operator==(const InstallFilesOperation&) const = default;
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

// An install on every ready device at once (side by side), one verdict per device and file.
struct AllDevicesInstallOperation {
  std::vector<TargetDevice> devices;
  std::vector<std::string> apkPaths;
  std::vector<FileHold> keep;
  InstallOptions options;  // a remedy's retry on the devices whose install failed alike
  bool checked = false;    // the check before the install was made (a remedy's retry)
  bool operator==(const AllDevicesInstallOperation&) const = default;
};

// Two operations are equal when they are of one kind, on one file or package and one device (a
// double click that repeats a request).
using PendingOperation =
    std::variant<InstallOperation, UninstallOperation, InspectOperation, InspectThenUninstallOperation,
                 InstallFilesOperation, UninstallFilesOperation, InspectFilesOperation, AllDevicesInstallOperation>;

OperationMode ModeOf(const PendingOperation& operation);
// The install's APKs: its file, then the same app's other APKs.
std::vector<std::string> ApksOf(const InstallOperation& install);
// The first command the operation runs (an inspect-then-uninstall's inspection).
ToolCommand FirstCommand(const PendingOperation& operation);
// The device the operation works on; nothing for an inspection and for an install on every ready
// device (adb tells of a device that goes).
std::optional<std::string> DeviceOf(const PendingOperation& operation);

}  // namespace droplet
