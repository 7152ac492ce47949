#pragma once
// What start-up takes from the process: the APK path argument, the program's own path, and the
// restart registration.
#include <string>
#include <vector>
#include <string_view>

namespace droplet {

// The arguments of a command line (GetCommandLineW) after the program's name, split by the rules
// the C runtime uses (quotes removed, an unquoted path kept whole), in UTF-16 so that every file
// name arrives as it is; none when there are none.
std::vector<std::wstring> StartupPathArguments(const std::wstring& commandLine);

// The full path of the running executable, however long.
std::string ProgramPath();

// What follows the program's name on a command line, as the C runtime splits off argv[0]: the
// name ends at the first blank or tab outside double quotes.
std::wstring_view ArgumentsAfterProgramName(std::wstring_view commandLine);

// Asks the system to restart the program with the same arguments after a crash or an update.
void RegisterForRestart();

}  // namespace droplet
