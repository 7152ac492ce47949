/*
 * Answers three questions about an operation from its variant alone: its mode, its first command
 * and the single device it depends on. Each answer is a std::visit over a set of lambdas. ModeOf
 * and FirstCommand name each kind, so a kind added to the variant does not compile there until it
 * is handled; DeviceOf ends in a generic lambda that accepts whatever has a `device`. Nothing here
 * runs a tool or changes the operation.
 */
#include "operations/pending_operation.h"

#include "operations/install_plan.h"
#include "operations/overloaded.h"

namespace droplet {
namespace {

// front() on an empty vector is undefined, so an empty list yields an empty path and a command can
// still be built.
std::string FirstOf(const std::vector<std::string>& paths) { return paths.empty() ? std::string() : paths.front(); }

}  // namespace

OperationMode ModeOf(const PendingOperation& operation) {
  // The mode follows the goal, not the first step: an inspect-then-uninstall is Uninstall here
  // although FirstCommand gives its inspection.
  return std::visit(Overloaded{
                        [](const InstallRequest&) { return OperationMode::Install; },
                        [](const UninstallOperation&) { return OperationMode::Uninstall; },
                        [](const InspectOperation&) { return OperationMode::Inspect; },
                        [](const InspectThenUninstallOperation&) { return OperationMode::Uninstall; },
                        [](const UninstallFilesOperation&) { return OperationMode::Uninstall; },
                        [](const InspectFilesOperation&) { return OperationMode::Inspect; },
                    },
                    operation);
}

ToolCommand FirstCommand(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InstallRequest& o) {
                          // With several targets the command names the first one only; with none
                          // the serial is empty.
                          const std::string serial = o.targets.empty() ? std::string() : o.targets.front().serial;
                          // Three files laid out as OneInstall become one install-multiple; three
                          // in another layout start with a plain install of the first.
                          if (o.files.size() > 1 && LayoutOf(o) == InstallLayout::OneInstall) {
                            return InstallMultipleCommand(serial, o.files, o.options);
                          }
                          return InstallCommand(serial, FirstOf(o.files), o.options);
                        },
                        [](const UninstallOperation& o) { return UninstallCommand(o.device.serial, o.package); },
                        [](const InspectOperation& o) { return InspectCommand(o.apkPath); },
                        [](const InspectThenUninstallOperation& o) { return InspectCommand(o.apkPath); },
                        [](const UninstallFilesOperation& o) { return InspectCommand(FirstOf(o.apkPaths)); },
                        [](const InspectFilesOperation& o) { return InspectCommand(FirstOf(o.apkPaths)); },
                    },
                    operation);
}

std::optional<std::string> DeviceOf(const PendingOperation& operation) {
  return std::visit(Overloaded{
                        [](const InspectOperation&) { return std::optional<std::string>(); },
                        [](const InspectFilesOperation&) { return std::optional<std::string>(); },
                        [](const InstallRequest& o) {
                          // Two targets give nothing, as no single serial could stand for the
                          // request.
                          return o.targets.size() == 1 ? std::optional<std::string>(o.targets.front().serial)
                                                       : std::optional<std::string>();
                        },
                        [](const auto& o) { return std::optional<std::string>(o.device.serial); },
                    },
                    operation);
}

}  // namespace droplet
