#include "ui/win32/open_file_dialog_win32.h"

#include <cderr.h>
#include <commdlg.h>

#include <string_view>
#include <utility>

#include "tools/wide_text_win32.h"
#include "ui/dialog_texts.h"
#include "ui/open_file_names.h"

namespace droplet {
namespace {

// Room for a folder and the names of a great many files in it.
constexpr std::size_t kAnswerChars = std::size_t{1} << 16;

// Each kind's name and patterns, each ended by a NUL; c_str() adds the NUL that ends the list.
std::wstring Filter() {
  std::wstring filter;
  for (const auto& [name, patterns] : {std::pair{kAppFilesFilter, kAppFilePatterns}, std::pair{kAllFilesFilter, "*.*"}}) {
    filter += WideFromAnsi(name);
    filter += L'\0';
    filter += WideFromAnsi(patterns);
    filter += L'\0';
  }
  return filter;
}

}  // namespace

OpenFileAnswer AskForAppFiles(HWND owner) {
  std::wstring buffer(kAnswerChars, L'\0');
  const std::wstring filter = Filter();
  const std::wstring title = WideFromAnsi(kOpenFilesTitle);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrTitle = title.c_str();
  // The current folder stays as it is: typed relative paths are taken from it.
  dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR;
  OpenFileAnswer answer;
  if (!GetOpenFileNameW(&dialog)) {
    const DWORD error = CommDlgExtendedError();  // 0: cancelled
    answer.tooMany = error == FNERR_BUFFERTOOSMALL;
    if (!answer.tooMany) answer.error = error;
    return answer;
  }
  answer.paths = OpenFileNames(std::wstring_view(buffer.data(), buffer.size()));
  return answer;
}

}  // namespace droplet
