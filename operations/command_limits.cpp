#include "operations/command_limits.h"

namespace droplet {

bool FitsCommandBuffer(const ToolCommand& command, CodePage codePage) {
  return CommandLineText(command, codePage).size() < kCommandBufferSize;
}

}  // namespace droplet
