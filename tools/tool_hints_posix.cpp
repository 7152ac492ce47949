#include <unistd.h>

#include "tools/tool_hints.h"
#include "tools/tool_texts.h"

namespace droplet {
namespace {

// Debian and the systems made from it carry both tools as packages of their own names.
bool IsDebianFamily() { return ::access("/etc/debian_version", F_OK) == 0; }

}  // namespace

std::string ToolInstallHint(const std::string& tool) {
  return IsDebianFamily() ? DebianToolInstallHint(tool) : PackageManagerToolInstallHint(tool);
}

}  // namespace droplet
