// Starts a tool with CreateProcessW: the located .exe itself, hidden, standard output and standard
// error into one pipe, standard input from NUL. Only those two handles are inherited, and only by
// this child (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), so that a capture on another thread never ends
// up holding this pipe open.
#include <windows.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "tools/code_page.h"
#include "tools/command_runner.h"
#include "tools/unique_handle_win32.h"
#include "tools/wide_text_win32.h"
#include "tools/windows_command_line.h"

namespace droplet {
namespace {

// A read that may be stopped looks for data and requests between growing pauses: anonymous pipes
// have no overlapped reads, and ending a blocked read from the requesting thread would need a stop
// callback, whose removal MinGW's libstdc++ can leave waiting for a lost wake-up.
constexpr auto kFirstPause = std::chrono::milliseconds(1);
constexpr auto kLongestPause = std::chrono::milliseconds(20);
// Without a deadline (an idle device tracker) the pauses grow longer.
constexpr auto kLongestIdlePause = std::chrono::milliseconds(50);

// A process-thread attribute list that names the only handles a child may inherit.
class InheritedHandles {
 public:
  template <std::size_t N>
  explicit InheritedHandles(HANDLE (&handles)[N]) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    ok_ = UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles, sizeof handles, nullptr,
                                    nullptr) != FALSE;
  }
  ~InheritedHandles() {
    if (list_) DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  bool Ok() const { return ok_; }
  LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return list_; }

 private:
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ok_ = false;
};

class WindowsOutput final : public CommandOutput {
 public:
  WindowsOutput(UniqueHandle readEnd, UniqueHandle process)
      : readEnd_(std::move(readEnd)), process_(std::move(process)) {}

  ReadResult Read(std::span<char> buffer, std::optional<Clock::time_point> deadline,
                  const CaptureStop& stop) override {
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
    if (!deadline && !stop.end.stop_possible() && !stop.leave.stop_possible()) {
      for (;;) {
        DWORD got = 0;
        // A broken pipe (the last write end closed) and every other failure end the capture alike.
        if (!ReadFile(readEnd_.Get(), buffer.data(), asked, &got, nullptr)) return {ReadStatus::End};
        if (got > 0) return {ReadStatus::Data, got};
      }
    }
    const auto longest = deadline ? kLongestPause : kLongestIdlePause;
    auto pause = kFirstPause;
    for (;;) {
      if (stop.leave.stop_requested()) return {ReadStatus::Left};
      if (stop.end.stop_requested()) return {ReadStatus::Stopped};
      const auto now = Clock::now();
      if (deadline && now >= *deadline) return {ReadStatus::TimedOut};
      DWORD available = 0;
      if (!PeekNamedPipe(readEnd_.Get(), nullptr, 0, nullptr, &available, nullptr)) return {ReadStatus::End};
      if (available > 0) {
        DWORD got = 0;
        if (!ReadFile(readEnd_.Get(), buffer.data(), std::min(asked, available), &got, nullptr)) {
          return {ReadStatus::End};
        }
        if (got > 0) return {ReadStatus::Data, got};
        continue;
      }
      const auto left = deadline ? std::chrono::ceil<std::chrono::milliseconds>(*deadline - now) : longest;
      std::this_thread::sleep_for(std::min(pause, left));
      pause = std::min(pause * 2, longest);
    }
  }

  void Terminate() override { TerminateProcess(process_.Get(), 1); }

  ExitStatus WaitForExit(std::chrono::milliseconds grace) override {
    const auto wait = static_cast<DWORD>(std::clamp<long long>(grace.count(), 0, INFINITE - 1));
    DWORD code = 0;
    if (WaitForSingleObject(process_.Get(), wait) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_.Get(), &code)) {
      return ExitStatus{ExitState::NotWaited};
    }
    return ExitStatus{ExitState::Exited, static_cast<int>(code)};
  }

 private:
  UniqueHandle readEnd_;
  UniqueHandle process_;
};

// The command line in UTF-16, each argument converted from its own encoding: a serial as adb
// printed it (UTF-8), a path or a package name from the ANSI code page. UTF-8 is quoted safely
// (no byte of a multibyte character is a quote or a backslash), then widened whole.
std::wstring WideCommandLine(const std::string& executable, const ToolCommand& command) {
  std::vector<std::string> args;
  args.reserve(command.args.size());
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    args.push_back(command.IsUtf8(i) ? command.args[i] : Utf8FromWide(WideFromAnsi(command.args[i])));
  }
  return WideFromUtf8(BuildWindowsCommandLine(executable, args, CodePage::Utf8));
}

}  // namespace

StartedCommand StartResolvedCommand(const std::string& executable, const ToolCommand& command) {
  StartedCommand started;

  // Neither end is inheritable when made; the write end becomes so just for the handle list.
  HANDLE readHandle = nullptr;
  HANDLE writeHandle = nullptr;
  if (!CreatePipe(&readHandle, &writeHandle, nullptr, 0)) {
    started.result = StartResult::PipeFailed;
    return started;
  }
  UniqueHandle readEnd(readHandle);
  UniqueHandle writeEnd(writeHandle);
  if (!SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    started.result = StartResult::PipeFailed;
    return started;
  }

  started.result = StartResult::StartFailed;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  UniqueHandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input) return started;
  HANDLE handles[] = {input.Get(), writeEnd.Get()};
  InheritedHandles inherited(handles);
  if (!inherited.Ok()) return started;

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdInput = input.Get();
  startup.StartupInfo.hStdOutput = writeEnd.Get();
  startup.StartupInfo.hStdError = writeEnd.Get();
  startup.lpAttributeList = inherited.Get();

  // CreateProcessW may write into the command line, so it gets a copy of its own.
  const std::wstring line = WideCommandLine(executable, command);
  std::vector<wchar_t> writableLine(line.begin(), line.end());
  writableLine.push_back(L'\0');

  PROCESS_INFORMATION process{};
  // DETACHED_PROCESS: the child gets no console. Without it a console child of a windowed program
  // gets a console host of its own, whose start costs most of a short tool run; CREATE_NO_WINDOW
  // still starts that host, which under Wine keeps the child's output handles open.
  const BOOL created =
      CreateProcessW(WideFromUtf8(executable).c_str(), writableLine.data(), nullptr, nullptr, TRUE,
                     DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                     &process);
  writeEnd.Reset();  // from now on only the child holds a write end
  if (!created) return started;
  UniqueHandle thread(process.hThread);
  started.result = StartResult::Started;
  started.output = std::make_unique<WindowsOutput>(std::move(readEnd), UniqueHandle(process.hProcess));
  return started;
}

}  // namespace droplet
