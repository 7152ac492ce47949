// Starts a tool with CreateProcessW: the located .exe itself, hidden, standard output and standard
// error into one pipe, standard input from NUL (or, fed, from an anonymous pipe whose write end we
// hold; a write fails once the child has gone). Only those two handles are inherited, and only by
// this child (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), so that a capture on another thread never ends
// up holding this pipe open.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "tools/code_page.h"
#include "tools/command_capture.h"
#include "tools/command_runner.h"
#include "tools/unique_handle_win32.h"
#include "tools/wide_text_win32.h"
#include "tools/windows_command_line.h"

namespace droplet {
namespace {

// Our end of the pipe is overlapped, so that a read waits for data on an event, within a time bound,
// and is cancelled when it gives up; anonymous pipes have no overlapped reads. A stop request has no
// waitable handle (a stop callback's removal, in MinGW's libstdc++, can wait for a lost wake-up), so
// a read that may be stopped looks at the request this often while it waits. A read that may not
// be stopped and has no deadline (the device tracker's) sleeps until data or the end comes.
constexpr DWORD kLookForStopMs = 20;
constexpr DWORD kPipeBufferSize = 64 * 1024;

// A named pipe with this process's id and a serial number: our end overlapped and inbound, the
// child's end an ordinary write handle. Neither end is inheritable when made.
bool CreateOverlappedPipe(UniqueHandle& readEnd, UniqueHandle& writeEnd) {
  static std::atomic<unsigned long> serial{0};
  const std::wstring name = L"\\\\.\\pipe\\droplet-" + WideDecimal(GetCurrentProcessId()) + L"-" +
                            WideDecimal(++serial);
  readEnd.Reset(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                 kPipeBufferSize, 0, nullptr));
  if (!readEnd) return false;
  writeEnd.Reset(CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(writeEnd);
}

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
  WindowsOutput(UniqueHandle readEnd, UniqueHandle process, UniqueHandle readDone)
      : readEnd_(std::move(readEnd)), process_(std::move(process)), readDone_(std::move(readDone)) {}

  ReadResult Read(std::span<char> buffer, std::optional<Clock::time_point> deadline,
                  const CaptureStop& stop) override {
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
    for (;;) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = readDone_.Get();
      DWORD got = 0;
      if (ReadFile(readEnd_.Get(), buffer.data(), asked, nullptr, &overlapped)) {  // done at once
        if (!GetOverlappedResult(readEnd_.Get(), &overlapped, &got, FALSE)) return {ReadStatus::End};
        if (got > 0) return {ReadStatus::Data, got};
        continue;
      }
      // A broken pipe (the last write end closed) and every other failure end the capture alike.
      if (GetLastError() != ERROR_IO_PENDING) return {ReadStatus::End};
      const std::optional<ReadStatus> givenUp = AwaitSignal(readDone_.Get(), deadline, stop);
      if (givenUp) CancelIoEx(readEnd_.Get(), &overlapped);
      // Waits for the read to be over (cancelled or not) before the buffer may go.
      if (!GetOverlappedResult(readEnd_.Get(), &overlapped, &got, TRUE)) {
        return {givenUp && GetLastError() == ERROR_OPERATION_ABORTED ? *givenUp : ReadStatus::End};
      }
      if (got > 0) return {ReadStatus::Data, got};  // data that came as the wait gave up is kept
      if (givenUp) return {*givenUp};
    }
  }

  void Terminate() override { TerminateProcess(process_.Get(), 1); }

  ExitStatus WaitForExit(std::optional<Clock::time_point> deadline, const CaptureStop& stop) override {
    // An ended child is told first, whatever the deadline and the stop requests say.
    if (WaitForSingleObject(process_.Get(), 0) != WAIT_OBJECT_0 &&
        AwaitSignal(process_.Get(), deadline, stop).has_value()) {
      return ExitStatus{ExitState::NotWaited};
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.Get(), &code)) return ExitStatus{ExitState::NotWaited};
    return ExitStatus{ExitState::Exited, static_cast<int>(code)};
  }

 private:
  // Waits for `handle` (the pending read's event, the process); nothing once it is signalled, else
  // why the wait gives up.
  static std::optional<ReadStatus> AwaitSignal(HANDLE handle, std::optional<Clock::time_point> deadline,
                                               const CaptureStop& stop) {
    const bool stoppable = stop.end.stop_possible() || stop.leave.stop_possible();
    for (;;) {
      if (stop.leave.stop_requested()) return ReadStatus::Left;
      if (stop.end.stop_requested()) return ReadStatus::Stopped;
      DWORD wait = stoppable ? kLookForStopMs : INFINITE;
      if (deadline) {
        const auto now = Clock::now();
        if (now >= *deadline) return ReadStatus::TimedOut;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
        wait = static_cast<DWORD>(std::min<long long>(left, wait == INFINITE ? INFINITE - 1 : wait));
      }
      const DWORD waited = WaitForSingleObject(handle, wait);
      if (waited == WAIT_OBJECT_0) return std::nullopt;
      if (waited != WAIT_TIMEOUT) return ReadStatus::End;
    }
  }

  UniqueHandle readEnd_;
  UniqueHandle process_;
  UniqueHandle readDone_;  // the overlapped read's event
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

class WindowsInput final : public CommandInput {
 public:
  explicit WindowsInput(UniqueHandle writeEnd) : writeEnd_(std::move(writeEnd)) {}
  bool Write(std::span<const char> bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
      if (!WriteFile(writeEnd_.Get(), bytes.data(), asked, &written, nullptr) || written == 0) return false;
      bytes = bytes.subspan(written);
    }
    return true;
  }

 private:
  UniqueHandle writeEnd_;
};

StartedCommand Start(const std::string& executable, const ToolCommand& command, bool fed);

}  // namespace

StartedCommand StartResolvedCommand(const std::string& executable, const ToolCommand& command) {
  return Start(executable, command, false);
}

StartedCommand StartResolvedFedCommand(const std::string& executable, const ToolCommand& command) {
  return Start(executable, command, true);
}

// The heap commits a large block whole when it is allocated, and many captures run at once: the
// text grows as it comes.
std::size_t CaptureRoomAhead(std::size_t) { return 0; }

namespace {

StartedCommand Start(const std::string& executable, const ToolCommand& command, bool fed) {
  StartedCommand started;

  // The write end becomes inheritable just for the handle list.
  UniqueHandle readEnd;
  UniqueHandle writeEnd;
  UniqueHandle readDone(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!readDone || !CreateOverlappedPipe(readEnd, writeEnd) ||
      !SetHandleInformation(writeEnd.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    started.result = StartResult::PipeFailed;
    return started;
  }

  started.result = StartResult::StartFailed;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  UniqueHandle input;
  UniqueHandle inputOurs;  // fed: the write end of the child's input
  if (fed) {
    HANDLE readSide = nullptr, writeSide = nullptr;
    if (!CreatePipe(&readSide, &writeSide, nullptr, kPipeBufferSize)) {
      started.result = StartResult::PipeFailed;
      return started;
    }
    input.Reset(readSide);
    inputOurs.Reset(writeSide);
    if (!SetHandleInformation(input.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return started;
  } else {
    input.Reset(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  }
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
  input.Reset();     // and only it reads its input
  if (!created) return started;
  UniqueHandle thread(process.hThread);
  started.result = StartResult::Started;
  started.output =
      std::make_unique<WindowsOutput>(std::move(readEnd), UniqueHandle(process.hProcess), std::move(readDone));
  if (fed) started.input = std::make_unique<WindowsInput>(std::move(inputOurs));
  return started;
}

}  // namespace

}  // namespace droplet
