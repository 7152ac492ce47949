#pragma once
// Droplet.exe run as a child process, as the shell starts it, for the tests of start-up and exit.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "tools/unique_handle_win32.h"

namespace droplet::test {

// The built Droplet.exe, found beside the test program's build folder.
std::string DropletExePath();

class DropletProcess {
 public:
  // Started suspended with `arguments` after the program's quoted name, exactly as given.
  explicit DropletProcess(const std::string& arguments);
  // Another program started the same way (a benchmark's baseline).
  DropletProcess(const std::string& exe, const std::string& arguments);
  // The same for a program whose path need not fit the ANSI code page.
  DropletProcess(const std::wstring& exe, const std::string& arguments);
  // The same with a UTF-16 command line, as the shell starts a program for any file name.
  explicit DropletProcess(const std::wstring& arguments);
  // Ends the program if it still runs, and the tools it left running.
  ~DropletProcess();
  DropletProcess(const DropletProcess&) = delete;
  DropletProcess& operator=(const DropletProcess&) = delete;

  bool Started() const { return static_cast<bool>(process_); }
  DWORD Id() const { return id_; }
  void Resume();
  // The main dialog once it shows; null when it did not show within `timeout`.
  HWND WaitForDialog(std::chrono::milliseconds timeout);
  // The exit code once the process has ended; nothing when it still runs after `timeout`.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout);

 private:
  void Start(std::wstring commandLine);
  UniqueHandle process_;
  UniqueHandle thread_;
  DWORD id_ = 0;
};

// Ends the processes that `parentId` started and that still run (a hung fake tool).
void EndChildrenOf(DWORD parentId);

}  // namespace droplet::test
