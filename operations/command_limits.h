#pragma once
// How long a command line may be. The command buffer holds a command line of at most 511 bytes: the
// install of one APK, an uninstall and an inspection are bounded by it. The commands of a bundle or
// of several APKs of one app (install-multiple with the unpacked splits, the push of an OBB file)
// are bounded only by the system's limit. A longer line is refused, never cut.
#include <cstddef>
#include <string>

#include "tools/tool_commands.h"

namespace droplet {

inline constexpr std::size_t kCommandBufferSize = 512;
// CreateProcess takes a command line of at most 32,767 characters (UTF-16 units) with its NUL; the
// same bound holds on POSIX systems, whose own is far larger, so that both builds refuse alike.
inline constexpr std::size_t kSystemCommandLineSize = 32767;

bool FitsCommandBuffer(const ToolCommand& command, CodePage codePage);

// Whether the command's line, with the full path of the tool that runs it, fits the system's limit.
bool FitsSystemCommandLine(const ToolCommand& command, CodePage codePage);

// Empty when the command fits the bound it has (above); otherwise the sentence that says what is
// wrong and what the user can do.
std::string CommandLengthProblem(const ToolCommand& command, CodePage codePage);

}  // namespace droplet
