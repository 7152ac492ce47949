#pragma once
// The APK path on the Linux command line, taken before the toolkit reads its own options (Qt takes
// "-style=…", "-platform …" and others out of argv, whatever file they may name).
#include <string>

namespace droplet {

// When the first argument names an existing file, returns it exactly as received and removes it
// from argv (argc shrinks by one), so that the toolkit never reads it as an option. Otherwise
// returns the empty text and leaves argv alone.
std::string TakeFileArgument(int& argc, char** argv);

}  // namespace droplet
