#pragma once
// `Droplet.exe /?`: a GUI program has no console of its own, and a console's shell does not wait
// for it, so that what it wrote there would run into the next prompt. The usage goes where it is
// read: into the file or pipe that standard output was redirected to ("Droplet.exe /? > a.txt",
// "Droplet.exe /? | more"), otherwise into a message box.
#include <string>
#include <vector>

#include "app/usage_text.h"

namespace droplet {

inline constexpr UsageForms kWindowsUsage{"Droplet.exe", true, false};

// The command line's arguments ask for the usage: one argument, a help form that names no file.
bool AsksForUsage(const std::vector<std::wstring>& arguments);

// Shows `text` (in the ANSI code page) as said above.
void ShowUsage(const std::string& text);

}  // namespace droplet
