/*
 * Answers with the Windows wording, whichever tool is asked for.
 */
#include "tools/tool_hints.h"
#include "tools/tool_texts.h"

namespace droplet {

std::string ToolInstallHint(const std::string& tool) { return WindowsToolInstallHint(tool); }

}  // namespace droplet
