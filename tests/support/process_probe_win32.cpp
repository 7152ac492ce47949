#include <windows.h>

#include <thread>

#include "tests/support/process_probe.h"

namespace droplet::test {

bool ProcessExists(unsigned long pid) {
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return false;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

struct InheritablePipe::Ends {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

InheritablePipe::InheritablePipe() : ends_(std::make_unique<Ends>()) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  if (!CreatePipe(&ends_->read, &ends_->write, &inheritable, 0)) ends_->read = ends_->write = nullptr;
}

InheritablePipe::~InheritablePipe() {
  if (ends_->read) CloseHandle(ends_->read);
  if (ends_->write) CloseHandle(ends_->write);
}

bool InheritablePipe::EndsWithin(std::chrono::milliseconds bound) {
  if (ends_->write) CloseHandle(ends_->write);
  ends_->write = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(ends_->read, nullptr, 0, nullptr, &available, nullptr)) {
      return GetLastError() == ERROR_BROKEN_PIPE;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace droplet::test
