#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "tools/code_page.h"
#include "tools/tool_locator.h"

namespace droplet {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The index of the last path separator, stepping over whole characters (a GBK trail byte may be
// 0x5C); npos when there is none.
std::size_t LastSeparator(std::string_view path) {
  const CodePage codePage = SystemCodePage();
  std::size_t last = std::string_view::npos;
  for (std::size_t pos = 0; pos < path.size(); pos += CharLength(codePage, path, pos)) {
    if (IsSeparator(path[pos])) last = pos;
  }
  return last;
}

std::string Join(const std::string& folder, const std::string& name) {
  const bool separated = !folder.empty() && LastSeparator(folder) == folder.size() - 1;
  return separated ? folder + name : folder + "\\" + name;
}

// "X:\..." or a UNC path; not "X:name", "\name" or a relative name, which depend on the current
// drive or folder.
bool IsAbsolute(std::string_view path) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Calls `get(buffer, size)` (a Windows "fill this buffer" function) until the buffer is big enough.
template <typename Get>
std::string Fetch(Get get) {
  std::string text(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = get(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return "";
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(std::max<std::size_t>(length + 1, text.size() * 2));
  }
}

std::string PathVariable() {
  return Fetch([](char* buffer, DWORD size) { return GetEnvironmentVariableA("PATH", buffer, size); });
}

// The program's own folder, the system folder, the Windows folder, then every absolute folder on
// PATH, in order.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  for (std::string folder : {ProgramFolder(), Fetch(GetSystemDirectoryA), Fetch(GetWindowsDirectoryA)}) {
    if (!folder.empty()) folders.push_back(std::move(folder));
  }
  const std::string path = PathVariable();
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(';');
    std::string_view entry = rest.substr(0, semicolon);
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
    if (IsAbsolute(entry)) folders.emplace_back(entry);
  }
  return folders;
}

}  // namespace

std::string ProgramFolder() {
  const std::string path =
      Fetch([](char* buffer, DWORD size) { return GetModuleFileNameA(nullptr, buffer, size); });
  const std::size_t separator = LastSeparator(path);
  return separator == std::string::npos ? "" : path.substr(0, separator);
}

std::optional<std::string> LocateTool(const std::string& tool) {
  if (tool.empty() || tool.find_first_of("\\/:") != std::string::npos) return std::nullopt;
  const std::string file = tool + ".exe";
  for (const std::string& folder : SearchFolders()) {
    std::string candidate = Join(folder, file);
    if (IsFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string ToolSearchDescription() { return "程序所在文件夹、系统文件夹和 PATH 中的文件夹"; }

}  // namespace droplet
