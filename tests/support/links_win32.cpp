#include <windows.h>
#include <winioctl.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/links.h"
#include "tests/support/wait_until.h"
#include "tools/unique_handle_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;

bool Exists(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  return static_cast<bool>(UniqueFindHandle(FindFirstFileW(path.c_str(), &found)));
}

// A mount point's reparse data: tag, data length, reserved; the offsets and lengths of the two
// names; the names, each ending in a NUL.
std::vector<unsigned char> MountPointData(const std::wstring& target) {
  const std::wstring substitute = L"\\??\\" + target;
  const std::size_t substituteBytes = substitute.size() * 2, printBytes = target.size() * 2;
  const std::size_t dataBytes = 8 + substituteBytes + 2 + printBytes + 2;
  std::vector<unsigned char> data(8 + dataBytes, 0);
  const auto put16 = [&](std::size_t at, std::size_t value) {
    data[at] = value & 0xFF;
    data[at + 1] = (value >> 8) & 0xFF;
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(data.data(), &tag, 4);
  put16(4, dataBytes);
  put16(8, 0);
  put16(10, substituteBytes);
  put16(12, substituteBytes + 2);
  put16(14, printBytes);
  std::memcpy(data.data() + 16, substitute.data(), substituteBytes);
  std::memcpy(data.data() + 16 + substituteBytes + 2, target.data(), printBytes);
  return data;
}

bool SetMountPoint(const std::wstring& folder, const std::wstring& target) {
  const UniqueHandle handle(CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  std::vector<unsigned char> data = MountPointData(target);
  DWORD returned = 0;
  return handle && DeviceIoControl(handle.Get(), FSCTL_SET_REPARSE_POINT, data.data(), static_cast<DWORD>(data.size()),
                                   nullptr, 0, &returned, nullptr);
}

// A junction: an empty folder made a mount point, which needs no privilege.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  if (SetMountPoint(link, target)) return true;
  RemoveDirectoryW(link.c_str());
  return false;
}

// Wine's own export that names a Windows path's Unix file, or nothing outside Wine.
using UnixFileName = char*(__cdecl*)(const wchar_t*);
UnixFileName WineUnixFileName() {
  return reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::string UnixPath(const std::wstring& path) {
  const UnixFileName unixName = WineUnixFileName();
  char* const name = unixName ? unixName(path.c_str()) : nullptr;
  const std::string unixPath = name ? name : "";
  HeapFree(GetProcessHeap(), 0, name);
  return unixPath;
}

// Wine starts a Unix program given by its path on drive Z:.
bool StartUnixProgram(std::string command) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

// The Windows process of a Unix program can end before the program has done its work: each waits
// for what it does.
bool MakeUnixLink(const std::wstring& link, const std::wstring& target) {
  const std::string unixTarget = UnixPath(target), unixLink = UnixPath(link);
  if (unixTarget.empty() || unixLink.empty()) return false;
  if (!StartUnixProgram("Z:\\bin\\ln -s \"" + unixTarget + "\" \"" + unixLink + "\"")) return false;
  return WaitUntil([&] { return Exists(link); }, 30s);
}

void RemoveUnixLink(const std::wstring& link) {
  const std::string unixLink = UnixPath(link);
  if (unixLink.empty() || !StartUnixProgram("Z:\\bin\\rm -f \"" + unixLink + "\"")) return;
  WaitUntil([&] { return !Exists(link); }, 30s);
}

LinkKind MakeLink(const std::wstring& link, const std::wstring& target) {
  const bool folder = (GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder && MakeJunction(link, target)) return LinkKind::Native;
  const DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  // Wine 8's CreateSymbolicLinkW says it succeeded and makes nothing.
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) && Exists(link)) return LinkKind::Native;
  return MakeUnixLink(link, target) ? LinkKind::WineUnixLink : LinkKind::None;
}

}  // namespace

TestLink::TestLink(const std::filesystem::path& link, const std::filesystem::path& target)
    : link_(link), kind_(MakeLink(link.wstring(), target.wstring())) {}

TestLink::~TestLink() {
  if (kind_ == LinkKind::WineUnixLink) RemoveUnixLink(link_.wstring());
}

}  // namespace droplet::test
