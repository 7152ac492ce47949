#include "app/instance_win32.h"

#include <sddl.h>

#include <memory>

#include "ui/handed_files.h"
#include "ui/win32/handover_window_win32.h"

namespace droplet {
namespace {

// How long a second start waits for the running window to be created, and then for each answer
// (a window busy in a long handler answers once it is done).
constexpr DWORD kWindowBound = 15000;
constexpr UINT kAnswerBound = 10000;

// The user's SID as text, so that another user's session never shares the names; the user's name
// where the SID cannot be read.
std::wstring UserName() {
  HANDLE raw = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) {
    const UniqueHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
    LPWSTR text = nullptr;
    if (size && GetTokenInformation(token.Get(), TokenUser, buffer.get(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) {
      std::wstring sid(text);
      LocalFree(text);
      return sid;
    }
  }
  wchar_t name[257] = {};
  DWORD length = 257;
  return GetUserNameW(name, &length) ? std::wstring(name) : std::wstring(L"user");
}

struct Search {
  HWND found = nullptr;
};

BOOL CALLBACK AskWindow(HWND window, LPARAM context) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  if (process == GetCurrentProcessId() || !GetClassNameW(window, className, 16) ||
      std::wstring(className) != L"#32770")
    return TRUE;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutW(window, HandoverQueryMessage(), 0, 0, SMTO_ABORTIFHUNG, kAnswerBound, &answer) &&
      answer == kWideHandoverMagic) {
    reinterpret_cast<Search*>(context)->found = window;
    return FALSE;
  }
  return TRUE;
}

// The paths as the running window, whose working folder is another, must read them; empty ones
// left out.
std::vector<std::u16string> FullPaths(const std::vector<std::wstring>& arguments, bool& failed) {
  std::vector<std::u16string> paths;
  for (const std::wstring& argument : arguments) {
    if (argument.empty()) continue;
    const DWORD size = GetFullPathNameW(argument.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size ? GetFullPathNameW(argument.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) {
      failed = true;
      return {};
    }
    full.resize(length);
    paths.emplace_back(full.begin(), full.end());
  }
  return paths;
}

}  // namespace

InstanceMarker::InstanceMarker() {
  const std::wstring name = L"Local\\Droplet-" + UserName();
  mutex_.Reset(CreateMutexW(nullptr, FALSE, name.c_str()));
  anotherRuns_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
  windowCreated_.Reset(CreateEventW(nullptr, TRUE, FALSE, (name + L"-window").c_str()));
}

void InstanceMarker::WindowCreated() const {
  if (windowCreated_) SetEvent(windowCreated_.Get());
}

bool InstanceMarker::HandOver(const std::vector<std::wstring>& arguments) const {
  bool failed = false;
  const std::vector<std::u16string> paths = FullPaths(arguments, failed);
  const std::u16string message = WideHandoverMessage(paths);
  if (!anotherRuns_ || !windowCreated_ || failed || (message.empty() && !paths.empty())) return false;
  if (WaitForSingleObject(windowCreated_.Get(), kWindowBound) != WAIT_OBJECT_0) return false;
  Search search;
  EnumWindows(AskWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(search.found, &process);
  AllowSetForegroundWindow(process);  // this start was just made by the user: it may give the window the foreground
  COPYDATASTRUCT data{kWideHandoverMagic, static_cast<DWORD>(message.size() * sizeof(char16_t)),
                      const_cast<char16_t*>(message.data())};
  DWORD_PTR taken = FALSE;
  return SendMessageTimeoutW(search.found, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                             kAnswerBound, &taken) &&
         taken == TRUE;
}

}  // namespace droplet
