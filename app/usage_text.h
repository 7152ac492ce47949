#pragma once
// What `droplet --help` (and `Droplet.exe /?`) tells: how the program is started and the files it takes.
#include <string>
#include <string_view>

namespace droplet {

// How the program is started on this system and the arguments that ask for the usage.
struct UsageForms {
  std::string_view program;  // "droplet", "Droplet.exe"
  bool slashQuestion;        // "/?" asks too (Windows)
  bool version;              // "--version" is one of the forms
};

// Whether `argument` asks for the usage: "--help", "-h", and "/?" where the forms have it.
bool IsHelpArgument(std::string_view argument, const UsageForms& forms);

// The usage, in Chinese, ending in a line break.
std::string UsageText(const UsageForms& forms);

}  // namespace droplet
