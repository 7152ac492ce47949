#pragma once
// The questions the dialog asks before it does something that cannot be undone.
#include <cstddef>
#include <string>

namespace droplet {

// Asked when the window is to close while operations run or wait.
std::string QuitQuestion(std::size_t unfinished);

// Asked before an uninstall. `app` names what goes: the package (with its label when known), or the
// APK file whose package is not read yet.
std::string UninstallQuestion(const std::string& device, const std::string& app);

// Offered after the association when the user's own choice of another program stands.
std::string DefaultAppsQuestion();
// When the system's default-apps settings could not be opened.
std::string DefaultAppsNotOpenedText();

}  // namespace droplet
