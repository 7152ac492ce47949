/*
 * Saves text under a name made of the process id, the tick count and a counter, trying further
 * names while one is taken.
 */
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "tools/file_io.h"
#include "tools/unique_handle_win32.h"
#include "ui/saved_output.h"

namespace droplet {
namespace {

std::atomic<unsigned> savedCount{0};

}  // namespace

std::optional<std::string> SaveOutputToTempFile(std::string_view text) {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  // For a buffer that is too small the call returns the size needed, hence the upper check.
  if (length == 0 || length >= sizeof folder) return std::nullopt;
  const std::string prefix = std::string(folder) + "droplet-output-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount64()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = prefix + std::to_string(savedCount++) + ".txt";
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      // Only a taken name is worth another try.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return std::nullopt;
    }
    if (WriteAllTo(file, text.data(), text.size())) return path;
    // The file was opened without sharing, so it must be closed before it can be deleted.
    file.Reset();
    DeleteFileA(path.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace droplet
