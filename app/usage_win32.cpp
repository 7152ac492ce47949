/*
 * Recognises a lone help argument and shows the usage in redirected output, or else in a message
 * box.
 */
#include "app/usage_win32.h"

#include <windows.h>

#include "tools/wide_text_win32.h"
#include "ui/dialog_texts.h"

namespace droplet {

// An existing file or folder of that name wins: with one called "-h" here, the argument is not a
// request for help.
bool AsksForUsage(const std::vector<std::wstring>& arguments) {
  return arguments.size() == 1 && IsHelpArgument(Utf8FromWide(arguments.front()), kWindowsUsage) &&
         GetFileAttributesW(arguments.front().c_str()) == INVALID_FILE_ATTRIBUTES;
}

void ShowUsage(const std::string& text) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const DWORD type = output && output != INVALID_HANDLE_VALUE ? GetFileType(output) : FILE_TYPE_UNKNOWN;
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
    std::string lines;  // a text file on Windows has CR LF line ends
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    DWORD written = 0;
    // A failed or partial write falls through to the message box, so the text is still shown in
    // full.
    if (WriteFile(output, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr) && written == lines.size()) {
      return;
    }
  }
  MessageBoxA(nullptr, text.c_str(), kApplicationName, MB_OK | MB_ICONINFORMATION);
}

}  // namespace droplet
