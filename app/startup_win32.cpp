/*
 * Reads the process's command line and executable path, and registers the remainder of the command
 * line for a restart. The start-up arguments go through the system's splitter, while the restart
 * text is cut off by hand so that its original quoting stays intact.
 */
#include "app/startup_win32.h"

#include <algorithm>

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "tools/wide_text_win32.h"

namespace droplet {

std::vector<std::wstring> StartupPathArguments(const std::wstring& commandLine) {
  if (commandLine.empty()) return {};
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> arguments(CommandLineToArgvW(commandLine.c_str(), &count),
                                                               &LocalFree);
  if (!arguments) return {};
  // Leaves out argv[0]; the max keeps the range from running backwards should the count be 0.
  return std::vector<std::wstring>(arguments.get() + 1, arguments.get() + std::max(count, 1));
}

std::string ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer's size means a cut-off path, so the buffer doubles: 260, 520
    // and on to 33280, the last size tried.
    if (length < path.size()) {
      path.resize(length);
      return Utf8FromWide(path);
    }
    if (path.size() >= 32768) return {};  // beyond any path the system can have
    path.resize(path.size() * 2);
  }
}

std::wstring_view ArgumentsAfterProgramName(std::wstring_view commandLine) {
  // The program's name knows no escapes: quotes only switch blanks on and off.
  std::size_t pos = 0;
  bool quoted = false;
  for (; pos < commandLine.size(); ++pos) {
    const wchar_t c = commandLine[pos];
    if (c == L'"') {
      quoted = !quoted;
    } else if (!quoted && (c == L' ' || c == L'\t')) {
      break;
    }
  }
  while (pos < commandLine.size() && (commandLine[pos] == L' ' || commandLine[pos] == L'\t')) ++pos;
  return commandLine.substr(pos);
}

void RegisterForRestart() {
  std::wstring arguments(ArgumentsAfterProgramName(GetCommandLineW()));
  // The limit includes the ending NUL, hence >= and not >.
  if (arguments.size() >= RESTART_MAX_CMD_LINE) arguments.clear();  // restart without the path
  RegisterApplicationRestart(arguments.c_str(), 0);
}

}  // namespace droplet
