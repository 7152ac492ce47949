#include "operations/pending_operation.h"

#include "operations/overloaded.h"

namespace droplet {

OperationMode ModeOf(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InstallOperation&) { return OperationMode::Install; },
                        [](const UninstallOperation&) { return OperationMode::Uninstall; },
                        [](const InspectOperation&) { return OperationMode::Inspect; },
                        [](const InspectThenUninstallOperation&) { return OperationMode::Uninstall; },
                    },
                    operation);
}

ToolCommand FirstCommand(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InstallOperation& o) { return InstallCommand(o.device.serial, o.apkPath, o.options); },
                        [](const UninstallOperation& o) { return UninstallCommand(o.device.serial, o.package); },
                        [](const InspectOperation& o) { return InspectCommand(o.apkPath); },
                        [](const InspectThenUninstallOperation& o) { return InspectCommand(o.apkPath); },
                    },
                    operation);
}

std::optional<std::string> DeviceOf(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InspectOperation&) { return std::optional<std::string>(); },
                        [](const auto& o) { return std::optional<std::string>(o.device.serial); },
                    },
                    operation);
}

}  // namespace droplet
