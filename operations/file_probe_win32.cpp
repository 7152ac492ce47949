#include <windows.h>

#include "operations/file_probe.h"

namespace droplet {

std::optional<FileFacts> ProbePath(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  const auto join = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  return FileFacts{(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                   join(data.nFileSizeHigh, data.nFileSizeLow),
                   static_cast<std::int64_t>(join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime))};
}

std::size_t MaxPathBytes() {
  return MAX_PATH;
}

}  // namespace droplet
