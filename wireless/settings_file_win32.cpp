/*
 * Finds, reads and replaces a settings file with Win32 calls, converting the UTF-8 paths of the
 * interface to wide ones. Reading looks at the attributes first, then opens the file, checks its
 * type and size, and takes the content in a single read. Replacing writes a ".new" file beside the
 * target and moves it over the target once it is flushed and closed.
 */
#include <windows.h>

#include "tools/unique_handle_win32.h"
#include "tools/wide_text_win32.h"
#include "wireless/settings_file.h"

namespace droplet {
namespace {

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

}  // namespace

std::optional<std::string> SettingsFilePath(const std::string& name) {
  wchar_t appData[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
  // more means that nothing usable was stored.
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return Utf8FromWide(appData) + "\\Droplet\\" + name;
}

SettingsFileText ReadSettingsFile(const std::string& path, std::size_t maxSize) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return {missing ? SettingsRead::Missing : SettingsRead::Failed, ""};
  }
  if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) return {SettingsRead::NotRegular, ""};
  // The reparse flag opens a link itself, not its target, should one have appeared since the
  // attributes were read.
  UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return {SettingsRead::Failed, ""};
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) return {SettingsRead::NotRegular, ""};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return {SettingsRead::Failed, ""};
  if (static_cast<unsigned long long>(size.QuadPart) > maxSize) return {SettingsRead::TooLarge, ""};
  SettingsFileText read{SettingsRead::Read, std::string(static_cast<std::size_t>(size.QuadPart), '\0')};
  DWORD got = 0;
  // An empty file skips the read, and a read shorter than the measured size counts as failed, so
  // no partly filled text is returned.
  if (!read.text.empty() && (!ReadFile(file.Get(), read.text.data(), static_cast<DWORD>(read.text.size()), &got, nullptr) ||
                             got != read.text.size())) {
    return {SettingsRead::Failed, ""};
  }
  return read;
}

bool ReplaceSettingsFile(const std::string& path, const std::string& text) {
  const std::wstring wide = WideFromUtf8(path);
  const std::wstring folder = FolderOf(wide);
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  const std::wstring temporary = wide + L".new";
  bool written = false;
  {
    // The block closes the handle before the move below, which would fail while the file is open
    // without sharing. CREATE_ALWAYS overwrites a ".new" file left from an earlier run.
    UniqueHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD count = 0;
    written = WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &count, nullptr) && count == text.size() &&
              FlushFileBuffers(file.Get());
  }
  // Nothing has touched the target until this move, so after a failed write it still holds its
  // former content.
  if (!written || !MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace droplet
