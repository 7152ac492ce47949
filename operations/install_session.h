#pragma once
// An install through the package manager's session, which Droplet feeds itself so that it can tell
// how far the files have come and stop between two chunks: install-create with the install's
// options, each file through install-write from adb's standard input, install-commit. A failed or
// cancelled write abandons the session; a cancel once the commit has begun waits for the device.
#include <optional>
#include <string>
#include <vector>

#include "operations/operation_context.h"
#include "operations/pending_operation.h"
#include "operations/verdict.h"
#include "tools/tool_commands.h"

namespace droplet {

namespace install_session_texts {
inline constexpr const char* kCancelled = "已取消安装，设备上的应用没有改动。";
inline constexpr const char* kCannotCancel = "设备已开始安装，无法取消：正在等待设备的回答。";
// A file that could not be read to its end while it was sent.
std::string FileNotReadText(const std::string& path);
}  // namespace install_session_texts

// The device's package manager takes sessions through `cmd`: Android 7 (API level 24) and later.
bool TakesInstallSession(const TargetDevice& device);

struct SessionRun {
  bool refused = false;    // the device did not take the session: nothing was sent; install as before
  bool cancelled = false;  // the user cancelled before the commit; the session was abandoned
  bool left = false;       // the program ends: nothing more to judge or tell
  std::optional<Verdict> verdict;  // of the step that decided; nothing when adb did not run or cancelled
  std::string problem;             // why adb did not run, when it did not
  std::string toolText;            // what each step printed, as the log shows it
};

// Installs `files` (the APKs of one app) on the device in one session.
SessionRun RunInstallSession(const std::vector<std::string>& files, const std::string& serial,
                             const InstallOptions& options, const OperationContext& context);

// The first words of an answer to install-create: the session's ID (digits), when it was created.
std::optional<std::string> CreatedSessionId(const std::string& text);

}  // namespace droplet
