/*
 * Probes processes through handles opened by id, and tests handle inheritance with an anonymous
 * pipe that breaks once every copy of its write end is closed. Since such a pipe has no wait with
 * a time limit, EndsWithin polls it.
 */
#include <windows.h>

#include <thread>

#include "tests/support/process_probe.h"
#include "tools/unique_handle_win32.h"

namespace droplet::test {

bool ProcessExists(unsigned long pid) {
  const UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  // A process handle is signalled when the process ends, so a wait of zero times out only while it
  // still runs.
  return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

void EndProcess(unsigned long pid) {
  const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  if (process) TerminateProcess(process.Get(), 1);
}

struct InheritablePipe::Ends {
  UniqueHandle read;
  UniqueHandle write;
};

InheritablePipe::InheritablePipe() : ends_(std::make_unique<Ends>()) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (CreatePipe(&read, &write, &inheritable, 0)) {
    ends_->read.Reset(read);
    ends_->write.Reset(write);
  }
}

InheritablePipe::~InheritablePipe() = default;

bool InheritablePipe::EndsWithin(std::chrono::milliseconds bound) {
  ends_->write.Reset();
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    DWORD available = 0;
    // Peeking does not block on an empty pipe. It succeeds while a writer remains; other errors
    // than a broken pipe count as false.
    if (!PeekNamedPipe(ends_->read.Get(), nullptr, 0, nullptr, &available, nullptr)) {
      return GetLastError() == ERROR_BROKEN_PIPE;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace droplet::test
