// The tool search in UTF-16, so that a program folder or a PATH entry outside the ANSI code page
// (say "app한국") is searched as it is; the path found is handed on in UTF-8.
#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "tools/tool_locator.h"
#include "tools/tool_texts.h"
#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
  return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + L"\\" + name;
}

// "X:\..." or a UNC path; not "X:name", "\name" or a relative name, which depend on the current
// drive or folder.
bool IsAbsolute(std::wstring_view path) {
  const auto isLetter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Calls `get(buffer, size)` (a Windows "fill this buffer" function) until the buffer is big enough.
template <typename Get>
std::wstring Fetch(Get get) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = get(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return L"";
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    if (text.size() >= 32768) return L"";  // beyond any path the system can have
    text.resize(std::max<std::size_t>(length + 1, text.size() * 2));
  }
}

std::wstring ProgramFolderWide() {
  const std::wstring path = Fetch([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); });
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"" : path.substr(0, separator);
}

// The program's own folder, the system folder, the Windows folder, then every absolute folder on
// PATH, in order.
std::vector<std::wstring> SearchFolders() {
  std::vector<std::wstring> folders;
  for (std::wstring folder : {ProgramFolderWide(), Fetch(GetSystemDirectoryW), Fetch(GetWindowsDirectoryW)}) {
    if (!folder.empty()) folders.push_back(std::move(folder));
  }
  const std::wstring path =
      Fetch([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
  std::wstring_view rest = path;
  while (!rest.empty()) {
    const std::size_t semicolon = rest.find(L';');
    std::wstring_view entry = rest.substr(0, semicolon);
    rest = semicolon == std::wstring_view::npos ? std::wstring_view() : rest.substr(semicolon + 1);
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') entry = entry.substr(1, entry.size() - 2);
    if (IsAbsolute(entry)) folders.emplace_back(entry);
  }
  return folders;
}

}  // namespace

std::string ProgramFolder() { return Utf8FromWide(ProgramFolderWide()); }

std::optional<std::string> LocateTool(const std::string& tool) {
  if (tool.empty() || tool.find_first_of("\\/:") != std::string::npos) return std::nullopt;
  const std::wstring file = WideFromUtf8(tool) + L".exe";
  for (const std::wstring& folder : SearchFolders()) {
    const std::wstring candidate = Join(folder, file);
    if (IsFile(candidate)) return Utf8FromWide(candidate);
  }
  return std::nullopt;
}

std::string ToolSearchDescription() { return kWindowsToolSearch; }

}  // namespace droplet
