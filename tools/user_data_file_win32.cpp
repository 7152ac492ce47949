#include <windows.h>

#include "tools/unique_handle_win32.h"
#include "tools/user_data_file.h"
#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Makes each missing folder of `folder` ("C:\\...", or "\\\\server\\share\\..." whose share exists).
bool MakeFolders(const std::wstring& folder) {
  for (std::size_t slash = folder.find(L'\\', 3);; slash = folder.find(L'\\', slash + 1)) {
    CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr);
    if (slash == std::wstring::npos) break;
  }
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string WithCrLf(std::string_view lines) {
  std::string text;
  text.reserve(lines.size() + lines.size() / 32);
  for (const char c : lines) {
    if (c == '\n') text += '\r';
    text += c;
  }
  return text;
}

bool IsOtherKind(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

}  // namespace

std::optional<std::string> UserDataFolder() {
  wchar_t localData[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", localData, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  std::string folder = Utf8FromWide(std::wstring_view(localData, length));
  if (folder.back() != '\\') folder += '\\';
  return folder + "Droplet";
}

std::string UserDataPath(const std::string& folder, std::string_view name) { return folder + "\\" + std::string(name); }

AppendOutcome AppendLines(const std::string& path, const std::string& rotated, std::string_view header,
                          std::string_view lines, std::uint64_t bound) {
  const std::wstring wide = WideFromUtf8(path);
  if (!MakeFolders(wide.substr(0, wide.rfind(L'\\')))) return AppendOutcome::Failed;
  const std::string text = WithCrLf(lines);
  for (bool moved = false;; moved = true) {
    const DWORD before = GetFileAttributesW(wide.c_str());
    if (before != INVALID_FILE_ATTRIBUTES && IsOtherKind(before)) return AppendOutcome::NotRegular;
    // The link itself, never what it names, should one come between the look and the open.
    UniqueHandle file(CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return AppendOutcome::Failed;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.Get(), &information) ||
        IsOtherKind(information.dwFileAttributes)) {
      return AppendOutcome::NotRegular;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > 0 && size + text.size() > bound && !moved) {
      file.Reset();
      if (!MoveFileExW(wide.c_str(), WideFromUtf8(rotated).c_str(), MOVEFILE_REPLACE_EXISTING)) return AppendOutcome::Failed;
      continue;
    }
    const std::string all = size == 0 ? std::string(kByteOrderMark) + WithCrLf(header) + text : text;
    DWORD count = 0;
    const bool written = WriteFile(file.Get(), all.data(), static_cast<DWORD>(all.size()), &count, nullptr) && count == all.size();
    return written ? AppendOutcome::Appended : AppendOutcome::Failed;
  }
}

LocalTime LocalTimeNow() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

}  // namespace droplet
