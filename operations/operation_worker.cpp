#include "operations/operation_worker.h"

#include <exception>

#include "operations/command_limits.h"
#include "operations/operation_texts.h"
#include "tools/command_runner.h"
#include "tools/tool_output.h"

namespace droplet {
namespace {

// Runs the inspection of an uninstall whose package was not known at its request; the package
// name, or nothing after telling the log why.
std::optional<std::string> InspectBeforeUninstall(const PendingOperation& operation, const OperationContext& context) {
  const ToolCommand& inspect = operation.command;  // the inspection of operation.apkPath
  const std::optional<FileFacts> inspected = ProbePath(operation.apkPath);
  const Capture capture = RunCommandCaptureUtf8(inspect, std::nullopt, context.codePage);
  std::string package;
  if (capture.start != StartResult::Started) {
    context.sink->SetLog(LogTextFor(capture, inspect.tool));
  } else if (!ParsePackageName(capture.text, package, context.codePage)) {
    context.sink->SetLog("未能从文件 " + operation.apkPath + " 读取包名，没有卸载任何应用。\n" +
                         LogTextFor(capture, inspect.tool));
  } else {
    context.packages->Remember(operation.apkPath, package, inspected);
    if (IsAndroidPackageName(package)) return package;
    context.sink->SetLog(InvalidPackageNameText(package));
  }
  return std::nullopt;
}

void Run(const PendingOperation& operation, const OperationContext& context) {
  ToolCommand command = operation.command;
  if (operation.inspectFirst) {
    const std::optional<std::string> package = InspectBeforeUninstall(operation, context);
    if (!package) return;
    command = UninstallCommand(operation.serial, *package);
    if (!FitsCommandBuffer(command, context.codePage)) {
      context.sink->SetLog(CommandTooLongText());
      return;
    }
  }

  std::optional<FileFacts> inspected;
  if (operation.mode == MODE_INSPECT) inspected = ProbePath(operation.apkPath);
  const Capture capture = RunCommandCaptureUtf8(command, std::nullopt, context.codePage);
  context.sink->SetLog(LogTextFor(capture, command.tool));
  std::string package;
  if (operation.mode == MODE_INSPECT && ParsePackageName(capture.text, package, context.codePage)) {
    context.packages->Remember(operation.apkPath, package, inspected);
  }
}

}  // namespace

void OperationWorker(const PendingOperation& operation, const OperationContext& context) {
  try {
    context.sink->SetCaption(kBusyCaption);
    Run(operation, context);
  } catch (const std::exception& error) {
    context.sink->ShowError(std::string("操作失败：") + error.what());
  }
  try {
    context.sink->SetCaption(kDoneCaption);
  } catch (const std::exception&) {
    // Nothing left to tell the window; the next operation still runs.
  }
}

}  // namespace droplet
