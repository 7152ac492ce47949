#include "app/file_argument.h"

#include <filesystem>
#include <system_error>

namespace droplet {

std::string TakeFileArgument(int& argc, char** argv) {
  if (argc < 2 || argv == nullptr || argv[1] == nullptr || argv[1][0] == '\0') return {};
  std::error_code error;
  const auto status = std::filesystem::status(argv[1], error);
  if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return {};
  std::string path = argv[1];
  for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];  // argv[argc] is the null pointer
  --argc;
  return path;
}

}  // namespace droplet
