/*
 * Runs a program as a child process for tests, from a suspended start to a forced end. Its
 * constructors all lead to Start, which stores the process and thread handles and the id; when
 * CreateProcessW fails they keep their empty state, which Started reports. The program executes
 * nothing before Resume, so WaitForDialog and WaitForExit make sense only after it. The destructor
 * ends a process that still runs and then its direct children.
 */
#include "tests/ui/droplet_process_win32.h"

#include <tlhelp32.h>

#include <thread>

#include "tests/ui/dialog_driver_win32.h"

namespace droplet::test {

std::string DropletExePath() { return DROPLET_EXE; }

namespace {

// The first call measures and the second fills. Passing the length keeps a terminator out of the
// result; empty text yields zero units and an empty string.
std::wstring FromAnsi(const std::string& text) {
  const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
  return wide;
}

}  // namespace

DropletProcess::DropletProcess(const std::string& arguments) : DropletProcess(DropletExePath(), arguments) {}

DropletProcess::DropletProcess(const std::string& exe, const std::string& arguments)
    : DropletProcess(FromAnsi(exe), arguments) {}

DropletProcess::DropletProcess(const std::wstring& exe, const std::string& arguments) {
  Start(L"\"" + exe + L"\" " + FromAnsi(arguments));
}

DropletProcess::DropletProcess(const std::wstring& arguments) {
  const std::string program = DropletExePath();
  Start(L"\"" + FromAnsi(program) + L"\" " + arguments);
}

// By value, since CreateProcessW needs a command line buffer it may write to. With no separate
// application name, the quotes keep a path with spaces in one piece.
void DropletProcess::Start(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Detached: the shell has no console to hand on, and under Wine a program started from this
  // console program would otherwise share it, and so would the tools it starts.
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | DETACHED_PROCESS,
                     nullptr, nullptr, &startup, &info)) {
    process_.Reset(info.hProcess);
    thread_.Reset(info.hThread);
    id_ = info.dwProcessId;
  }
}

DropletProcess::~DropletProcess() {
  if (!process_) return;
  // A zero timeout only asks whether the process still runs.
  if (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), 10000);
  }
  // Last, when the parent can start no more children; the open process handle keeps its id from
  // being reused meanwhile.
  EndChildrenOf(id_);
}

void DropletProcess::Resume() {
  if (thread_) ResumeThread(thread_.Get());
}

HWND DropletProcess::WaitForDialog(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    HWND dialog = FindMainDialog(id_);
    if (dialog && IsWindowVisible(dialog)) return dialog;
    // Serves as the 20 ms pause between looks and gives up early once the process has ended.
    if (WaitForSingleObject(process_.Get(), 20) != WAIT_TIMEOUT) return nullptr;
  }
  return nullptr;
}

std::optional<DWORD> DropletProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (WaitForSingleObject(process_.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.Get(), &code);
  return code;
}

void EndChildrenOf(DWORD parentId) {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.Get(), &entry); more; more = Process32Next(snapshot.Get(), &entry)) {
    if (entry.th32ParentProcessID != parentId || entry.th32ProcessID == parentId) continue;
    if (const UniqueHandle child(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)); child) {
      TerminateProcess(child.Get(), 1);
      WaitForSingleObject(child.Get(), 5000);
    }
  }
}

}  // namespace droplet::test
