#pragma once
// What an install or uninstall came to, judged from the tool's text and how it ended. The text
// decides (adb's uninstall ends with 0 even when it failed); a tool that ended with a non-zero
// code and said nothing known is a failure, never a success.
#include <string>
#include <string_view>

#include "tools/code_page.h"
#include "tools/command_runner.h"

namespace droplet {

// A failure of adb itself, before or around the package manager.
enum class AdbProblem {
  None,
  DeviceOffline,          // error: device offline
  DeviceUnauthorized,     // error: device unauthorized.
  DeviceNotFound,         // error: device 'S' not found
  NoDevices,              // error: no devices/emulators found
  MoreThanOneDevice,      // error: more than one device/emulator
  ServerVersionMismatch,  // adb server version (N) doesn't match this client (M)
  NoDaemon,               // cannot connect to daemon
  CannotReadFile,         // adb: failed to stat PATH
  NotApkName,             // filename doesn't end .apk
  ConnectionLost,         // the install began and then nothing came
};

struct Verdict {
  enum class Kind {
    Success,   // a line that is exactly "Success"
    Failure,   // the package manager refused: "Failure [CODE...]", or "failed to install" without a code
    AdbError,  // adb itself failed: `problem`
    Unknown,   // nothing known was said; shown as a failure with the raw text
  };
  Kind kind = Kind::Unknown;
  std::string code;    // Failure: "INSTALL_FAILED_VERSION_DOWNGRADE", "not installed for 0"; empty when none was given
  std::string detail;  // Failure: what followed the code inside the brackets
  AdbProblem problem = AdbProblem::None;
  ExitStatus exit;     // how the tool ended
  bool operator==(const Verdict&) const = default;
};

// `text` is the capture's text in the program's code page (adb's "* daemon" lines and CR line
// ends may be in it).
Verdict JudgeToolOutput(std::string_view text, const ExitStatus& exit, CodePage codePage);

}  // namespace droplet
