#pragma once
// What an install or uninstall came to, judged from the tool's text and how it ended. The text
// decides (adb's uninstall ends with 0 even when it failed); a tool that ended with a non-zero
// code and said nothing known is a failure, never a success. Only the tool's own words count: what
// it repeats of ours (a file's path or name, the serial) is read as nothing, and a tool that Droplet
// ended before it had finished leaves the operation not known, whatever it had said.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"
#include "tools/command_runner.h"
#include "tools/tool_commands.h"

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

// Why Droplet ended a tool before its output had ended.
enum class ToolCut {
  None,
  Bound,        // it ran past the bound
  OutputLimit,  // its output passed the capture's limit
  Stop,         // its device left the device list
};

struct Verdict {
  enum class Kind {
    Success,   // a line that is exactly "Success"
    Failure,   // the package manager refused: "Failure [CODE...]", or "failed to install" without a code
    AdbError,  // adb itself failed: `problem`
    Unknown,   // nothing known was said; shown as a failure with the raw text
    CutOff,    // Droplet ended the tool (`cut`): what the operation came to is not known; a failure
  };
  Kind kind = Kind::Unknown;
  std::string code;    // Failure: "INSTALL_FAILED_VERSION_DOWNGRADE", "not installed for 0"; empty when none was given
  std::string detail;  // Failure: what followed the code inside the brackets
  AdbProblem problem = AdbProblem::None;
  ExitStatus exit;     // how the tool ended
  ToolCut cut = ToolCut::None;
  std::chrono::milliseconds bound{0};  // CutOff at the bound: how long the tool was given
  bool operator==(const Verdict&) const = default;
};

// What of ours a tool was given, in the program's code page; the tool may repeat any of it.
struct ToolInputs {
  // The arguments after adb's verb ("-s S install ..."): the files, whose names a device repeats
  // too, a package, the options.
  std::vector<std::string> arguments;
  std::string serial;  // adb quotes it: "device 'S' not found"
};
ToolInputs InputsOf(const ToolCommand& command, CodePage codePage);

// `text` is the capture's text in the program's code page (adb's "* daemon" lines and CR line
// ends may be in it). Wherever `inputs` occur in it, the verdict reads them as no words of the tool.
Verdict JudgeToolOutput(std::string_view text, const ExitStatus& exit, CodePage codePage, const ToolInputs& inputs = {});

// The verdict of a capture of `command`, which started and ran with `bound`: CutOff when Droplet
// ended the tool (the bound, the output limit, a stop), else the verdict of its text.
Verdict JudgeCapture(const Capture& capture, const ToolCommand& command, std::chrono::milliseconds bound,
                     CodePage codePage);

}  // namespace droplet
