#pragma once
// The APK paths on the Linux command line, taken before the toolkit reads its own options (Qt takes
// "-style=…", "-platform …" and others out of argv, whatever file they may name).
#include <string>
#include <vector>

namespace droplet {

// The leading arguments that name existing files (not folders), exactly as received, removed from
// argv (argc shrinks by as many), so that the toolkit never reads them as options. The arguments
// from the first that names none on are left alone.
std::vector<std::string> TakeFileArguments(int& argc, char** argv);

// Whether the argument names an existing file (not a folder).
bool NamesAFile(const char* argument);

}  // namespace droplet
