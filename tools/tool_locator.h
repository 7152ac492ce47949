#pragma once
// Finds the adb and aapt programs: the program's own folder first, then the system folders and the
// folders on PATH; never the current folder (unless it is the program's own) nor a relative PATH entry.
#include <optional>
#include <string>

namespace droplet {

// The folder of the running program's executable.
std::string ProgramFolder();

// The full path of the tool's executable ("adb.exe" on Windows), or nothing when it is not found.
std::optional<std::string> LocateTool(const std::string& tool);

// Where LocateTool looks, as a short sentence of the user interface, for "not found" messages.
std::string ToolSearchDescription();

}  // namespace droplet
