/*
 * Takes the leading file names off the command line, asking the file system about each argument in
 * turn.
 */
#include "app/file_argument.h"

#include <filesystem>
#include <system_error>

namespace droplet {

bool NamesAFile(const char* argument) {
  if (argument == nullptr || argument[0] == '\0') return false;
  std::error_code error;
  const auto status = std::filesystem::status(argument, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::vector<std::string> TakeFileArguments(int& argc, char** argv) {
  std::vector<std::string> paths;
  if (argv == nullptr) return paths;
  while (argc >= 2 && NamesAFile(argv[1])) {
    paths.emplace_back(argv[1]);
    // With argc 3, argv[2] moves to 1 and the null from argv[3] to 2, so the list stays
    // null-terminated.
    for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];  // argv[argc] is the null pointer
    --argc;
  }
  return paths;
}

}  // namespace droplet
