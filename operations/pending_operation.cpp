#include "operations/pending_operation.h"

#include "operations/overloaded.h"

namespace droplet {
namespace {

std::string FirstOf(const std::vector<std::string>& paths) { return paths.empty() ? std::string() : paths.front(); }

}  // namespace

std::vector<std::string> ApksOf(const InstallOperation& install) {
  std::vector<std::string> apks = {install.apkPath};
  apks.insert(apks.end(), install.moreApks.begin(), install.moreApks.end());
  return apks;
}

OperationMode ModeOf(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InstallOperation&) { return OperationMode::Install; },
                        [](const UninstallOperation&) { return OperationMode::Uninstall; },
                        [](const InspectOperation&) { return OperationMode::Inspect; },
                        [](const InspectThenUninstallOperation&) { return OperationMode::Uninstall; },
                        [](const InstallFilesOperation&) { return OperationMode::Install; },
                        [](const UninstallFilesOperation&) { return OperationMode::Uninstall; },
                        [](const InspectFilesOperation&) { return OperationMode::Inspect; },
                        [](const AllDevicesInstallOperation&) { return OperationMode::Install; },
                    },
                    operation);
}

ToolCommand FirstCommand(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InstallOperation& o) {
                          if (o.moreApks.empty()) return InstallCommand(o.device.serial, o.apkPath, o.options);
                          return InstallMultipleCommand(o.device.serial, ApksOf(o), o.options);
                        },
                        [](const UninstallOperation& o) { return UninstallCommand(o.device.serial, o.package); },
                        [](const InspectOperation& o) { return InspectCommand(o.apkPath); },
                        [](const InspectThenUninstallOperation& o) { return InspectCommand(o.apkPath); },
                        [](const InstallFilesOperation& o) { return InstallCommand(o.device.serial, FirstOf(o.apkPaths)); },
                        [](const UninstallFilesOperation& o) { return InspectCommand(FirstOf(o.apkPaths)); },
                        [](const InspectFilesOperation& o) { return InspectCommand(FirstOf(o.apkPaths)); },
                        [](const AllDevicesInstallOperation& o) { return InstallCommand(o.devices.empty() ? "" : o.devices.front().serial, FirstOf(o.apkPaths)); },
                    },
                    operation);
}

std::optional<std::string> DeviceOf(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InspectOperation&) { return std::optional<std::string>(); },
                        [](const InspectFilesOperation&) { return std::optional<std::string>(); },
                        [](const AllDevicesInstallOperation&) { return std::optional<std::string>(); },
                        [](const auto& o) { return std::optional<std::string>(o.device.serial); },
                    },
                    operation);
}

}  // namespace droplet
