#include <windows.h>

#include <algorithm>
#include <climits>

#include "tools/code_page.h"
#include "tools/utf8_sequence.h"

namespace droplet {
namespace {

UINT WindowsCodePage(CodePage codePage) {
  switch (codePage) {
    case CodePage::Gbk:
      return 936;
    case CodePage::Utf8:
      return CP_UTF8;
    case CodePage::SingleByte:
      break;
  }
  return CP_ACP;
}

// The conversion calls count in int; longer text goes in pieces that end on a character boundary.
constexpr std::size_t kPieceSize = 64u << 20;

std::size_t PieceEnd(std::string_view text, std::size_t begin) {
  std::size_t end = std::min(text.size(), begin + kPieceSize);
  if (end == text.size()) return end;
  std::size_t cut = end;
  // A UTF-8 character has at most three continuation bytes, so three steps reach its lead byte:
  // for E4 BD A0 with `end` on A0, `cut` goes back two bytes to E4, which starts the next piece.
  for (int back = 0; back < 3 && cut > begin && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
  return cut > begin ? cut : end;
}

void AppendConverted(std::string_view utf8, UINT target, std::string& out) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (units <= 0) return;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  // For CP_UTF8 both default character arguments must be null, or the call fails.
  const int bytes = WideCharToMultiByte(target, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  const std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(bytes));
  WideCharToMultiByte(target, 0, wide.data(), units, out.data() + at, bytes, nullptr, nullptr);
}

}  // namespace

CodePage SystemCodePage() {
  switch (GetACP()) {
    case 936:
      return CodePage::Gbk;
    case CP_UTF8:
      return CodePage::Utf8;
    default:
      return CodePage::SingleByte;
  }
}

void ConvertUtf8ToAnsi(std::string& text, CodePage target) {
  // Without a NUL, find gives npos, the largest size_t, so min keeps the full size.
  const std::string_view input(text.data(), std::min(text.size(), text.find('\0')));
  const UINT codePage = WindowsCodePage(target);
  std::string result;
  for (std::size_t begin = 0; begin < input.size();) {
    const std::size_t end = PieceEnd(input, begin);
    AppendConverted(input.substr(begin, end - begin), codePage, result);
    begin = end;
  }
  result.resize(std::min(result.size(), result.find('\0')));
  text = std::move(result);
}

std::string Utf8FromAnsi(std::string_view text, CodePage source) {
  // Names and one-line causes: far below what the conversion calls count in int.
  if (text.empty() || text.size() > kPieceSize) return {};
  const UINT codePage = WindowsCodePage(source);
  const int units = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, result.data(), bytes, nullptr, nullptr);
  return result;
}

}  // namespace droplet
