#pragma once
// The command buffer holds a command line of at most 511 bytes; a longer one is refused, never cut.
#include <cstddef>
#include <string>

#include "tools/tool_commands.h"

namespace droplet {

inline constexpr std::size_t kCommandBufferSize = 512;

bool FitsCommandBuffer(const ToolCommand& command, CodePage codePage);

}  // namespace droplet
