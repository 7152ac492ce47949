/*
 * Looks for a tool by trying its name in one folder after another and returning the first regular
 * file that may be executed. The folder list is built anew on each search, so a changed PATH
 * counts at once. The program's folder comes from the /proc/self/exe link and is left out when
 * that cannot be read.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/tool_locator.h"
#include "tools/tool_texts.h"

namespace droplet {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat facts {};
  // A folder can pass the X_OK test too, hence the check for a regular file.
  return ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The program's own folder, then every absolute folder on PATH, in order.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  if (std::string own = ProgramFolder(); !own.empty()) folders.push_back(std::move(own));
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view entry = rest.substr(0, colon);
    // Also drops empty entries, which by POSIX custom mean the current folder.
    if (entry.starts_with('/')) folders.emplace_back(entry);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return folders;
}

}  // namespace

std::string ProgramFolder() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return "";
    // readlink cuts a long path without an error, so a completely filled buffer may hold a cut
    // one: try again with twice the size.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // A program directly in the root, such as "/droplet", has its slash at 0 and gives "/".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> LocateTool(const std::string& tool) {
  if (tool.empty() || tool.find('/') != std::string::npos) return std::nullopt;
  for (const std::string& folder : SearchFolders()) {
    std::string candidate = Join(folder, tool);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string ToolSearchDescription() { return kPosixToolSearch; }

}  // namespace droplet
