#include <windows.h>

#include <algorithm>

#include "tools/file_io.h"

namespace droplet {
namespace {

constexpr DWORD kMaxCall = 1u << 30;  // the most one ReadFile or WriteFile is given

}  // namespace

InputFile::InputFile(const std::string& path) {
  UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.Get(), &size)) return;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  file_ = std::move(file);
}

std::size_t InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (file_ && done < count) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, kMaxCall));
    if (!::ReadFile(file_.Get(), static_cast<char*>(buffer) + done, asked, &got, &where) || got == 0) break;
    done += got;
  }
  return done;
}

OutputFile::OutputFile(const std::string& path)
    : file_(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}

bool WriteAllTo(const FileOwner& file, const void* bytes, std::size_t count) {
  std::size_t done = 0;
  while (file && done < count) {
    DWORD put = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(count - done, kMaxCall));
    if (!::WriteFile(file.Get(), static_cast<const char*>(bytes) + done, asked, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return done == count;
}

bool OutputFile::Write(const void* bytes, std::size_t count) {
  return WriteAllTo(file_, bytes, count);
}

bool OutputFile::Close() {
  if (!file_) return false;
  file_.Reset();
  return true;
}

}  // namespace droplet
