/*
 * Answers questions about paths through the ANSI Win32 calls. ProbePath takes the basic facts from
 * the attributes and then adds the identity through a handle, which may fail without losing the
 * rest.
 */
#include <windows.h>

#include "operations/file_probe.h"
#include "tools/unique_handle_win32.h"

namespace droplet {
namespace {

// Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 0
// give 4294967296.
std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

// The file's identity, read through a handle that asks for its attributes only and shares it with
// every other use (a folder needs FILE_FLAG_BACKUP_SEMANTICS to be opened at all).
void ReadIdentity(const std::string& path, FileFacts& facts) {
  const UniqueHandle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  // Both queries must succeed before a field is written, so the identity is never half filled.
  if (!file || !GetFileInformationByHandle(file.Get(), &info) ||
      !GetFileInformationByHandleEx(file.Get(), FileBasicInfo, &basic, sizeof basic)) {
    return;
  }
  facts.volume = info.dwVolumeSerialNumber;
  facts.fileId = Join(info.nFileIndexHigh, info.nFileIndexLow);
  facts.changed = basic.ChangeTime.QuadPart;
  facts.identified = true;
}

}  // namespace

std::optional<FileFacts> ProbePath(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  FileFacts facts{(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, Join(data.nFileSizeHigh, data.nFileSizeLow),
                  static_cast<std::int64_t>(Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime))};
  facts.isRegularFile = !facts.isDirectory && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  ReadIdentity(path, facts);
  return facts;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  // With no buffer the call returns the size including the NUL, the second one the length without
  // it: 9, then 8 for "C:\a.apk".
  const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::string full(size, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), size, full.data(), nullptr);
  // The current folder can change between the calls and make the result outgrow the buffer.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

std::size_t MaxPathBytes() {
  return MAX_PATH;
}

}  // namespace droplet
