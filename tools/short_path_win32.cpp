/*
 * Finds a narrow form of an existing path, trying a direct code page conversion first and the 8.3
 * name second.
 */
#include "tools/short_path_win32.h"

#include <windows.h>

#include <string_view>

#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

bool IsPlainAscii(std::wstring_view text) {
  for (wchar_t c : text) {
    if (c >= 0x80 || c < 0x20) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> AsciiShortPath(const std::wstring& path) {
  // Without a buffer the call returns the size including the terminating null.
  const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring shortPath(size, L'\0');
  const DWORD length = GetShortPathNameW(path.c_str(), shortPath.data(), size);
  // On success the length excludes the null, so size or more means the path outgrew the buffer
  // between calls.
  if (length == 0 || length >= size) return std::nullopt;
  shortPath.resize(length);
  if (!IsPlainAscii(shortPath)) return std::nullopt;
  return std::string(shortPath.begin(), shortPath.end());
}

std::optional<std::string> AnsiPathOf(const std::wstring& path) {
  if (auto narrow = AnsiFromWide(path)) return narrow;
  return AsciiShortPath(path);
}

}  // namespace droplet
