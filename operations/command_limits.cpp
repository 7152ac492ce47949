#include "operations/command_limits.h"

#include "operations/operation_texts.h"
#include "tools/tool_locator.h"

namespace droplet {
namespace {

// The verb after "-s SERIAL", or the first argument.
std::string_view VerbOf(const ToolCommand& command) {
  const std::size_t at = command.args.size() > 2 && command.args[0] == "-s" ? 2 : 0;
  return at < command.args.size() ? std::string_view(command.args[at]) : std::string_view();
}

bool HasSystemBound(const ToolCommand& command) {
  const std::string_view verb = VerbOf(command);
  return command.tool == "adb" && (verb == "install-multiple" || verb == "push");
}

// The length of `text` in UTF-16 units: one per character, two for one beyond U+FFFF (four UTF-8
// bytes; every GBK character is a single unit).
std::size_t Utf16Length(std::string_view text, CodePage codePage) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharLength(codePage, text, at);
    units += codePage == CodePage::Utf8 && length == 4 ? 2 : 1;
    at += length;
  }
  return units;
}

}  // namespace

bool FitsCommandBuffer(const ToolCommand& command, CodePage codePage) {
  return CommandLineText(command, codePage).size() < kCommandBufferSize;
}

bool FitsSystemCommandLine(const ToolCommand& command, CodePage codePage) {
  ToolCommand located = command;
  if (const std::optional<std::string> executable = LocateTool(command.tool)) located.tool = *executable;
  return Utf16Length(CommandLineText(located, codePage), codePage) < kSystemCommandLineSize;
}

std::string CommandLengthProblem(const ToolCommand& command, CodePage codePage) {
  if (HasSystemBound(command)) return FitsSystemCommandLine(command, codePage) ? "" : SystemCommandTooLongText();
  return FitsCommandBuffer(command, codePage) ? "" : CommandTooLongText();
}

}  // namespace droplet
