/*
 * Converts text between UTF-16 and the ANSI code page or UTF-8 through the Win32 conversion calls.
 * Each conversion calls the API twice, first without a buffer to learn the length, then to fill a
 * string of that length, so both calls must get the same code page, flags and text.
 */
#include "tools/wide_text_win32.h"

#include <windows.h>

namespace droplet {

namespace {

std::wstring WideFrom(UINT codePage, std::string_view text) {
  // The API treats a length of zero as an error, so empty text is answered before the call.
  if (text.empty()) return {};
  const int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return {};
  // The length passed in is explicit, so `units` counts no terminator: the two UTF-8 bytes C3 A9
  // give one unit.
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

}  // namespace

std::wstring WideFromAnsi(std::string_view text) { return WideFrom(CP_ACP, text); }

std::wstring WideFromUtf8(std::string_view text) { return WideFrom(CP_UTF8, text); }

std::optional<std::string> AnsiFromWide(std::wstring_view text) {
  // Empty text converts successfully; only nullopt means failure.
  if (text.empty()) return std::string();
  // No best fit: a character the code page lacks must not become a look-alike that names
  // another file.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  BOOL lacking = FALSE;
  const int bytes =
      WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lacking);
  if (bytes <= 0 || lacking) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), narrow.data(), bytes, nullptr,
                      &lacking);
  // Some code pages say nothing about a lacking character; the round trip tells.
  if (lacking || WideFromAnsi(narrow) != text) return std::nullopt;
  return narrow;
}

std::string AnsiFromWideLossy(std::wstring_view text) {
  if (text.empty()) return {};
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  // With no flag to receive it, a substitution goes unreported and the result is kept.
  const int bytes = WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, flags, text.data(), static_cast<int>(text.size()), narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  // For CP_UTF8 the last two arguments must be null, or the call fails.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::wstring WideDecimal(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  // Widening char by char is right only because decimal digits are ASCII.
  return std::wstring(digits.begin(), digits.end());
}

}  // namespace droplet
