#pragma once
// UTF-8 and UTF-16 at the edge of the Windows API, for what may hold any character (the program's
// own folder, a tool's path, a serial, the association's values).
#include <windows.h>

#include <string>
#include <string_view>

namespace droplet {

// Narrow text in `codePage` (CP_UTF8, CP_ACP) as UTF-16; what does not decode becomes U+FFFD.
inline std::wstring WideFrom(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
  if (units > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

inline std::wstring WideFromUtf8(std::string_view text) { return WideFrom(CP_UTF8, text); }
// Text in the system's ANSI code page.
inline std::wstring WideFromAnsi(std::string_view text) { return WideFrom(CP_ACP, text); }

// An unpaired surrogate becomes U+FFFD.
inline std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
  }
  return text;
}

}  // namespace droplet
