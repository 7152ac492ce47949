// The verdict over real output forms of adb install and uninstall.
#include "operations/verdict.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/line_ends.h"

namespace droplet {
namespace {

using Kind = Verdict::Kind;

// Checks how the text, exit status and code page of a finished adb run become a verdict: a kind, a
// code, a detail and an adb problem. JudgeToolOutput is given the text alone, in a table of output
// forms and then in GBK. JudgeCapture is also given the command that was run, so that a path or
// serial repeated in the output does not count as evidence, and the flags that tell whether the
// run was cut short.
constexpr ExitStatus kExit0{ExitState::Exited, 0};
constexpr ExitStatus kExit1{ExitState::Exited, 1};
// Ends with a line break, so that the text put after it still starts on a line of its own. A bare
// "Success" would otherwise no longer stand alone on its line.
constexpr const char* kDaemonLines =
    "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n";

using test::WithCrLf;

// The defaults are expectations too: a row that names no code, detail or problem demands that the
// verdict leaves them empty. A success that carried a leftover code would fail.
struct Case {
  const char* name;
  std::string text;
  ExitStatus exit;
  Kind kind;
  std::string code = {};
  std::string detail = {};
  AdbProblem problem = AdbProblem::None;
};

// Several rows differ in one respect only and so fix which sign wins. "cannot connect to daemon"
// alone means NoDaemon, but after a version mismatch line it means ServerVersionMismatch, and that
// same mismatch line followed by Success is a success. An install that began and gave no result is
// ConnectionLost, while empty text with exit 1 stays Unknown.
const Case kCases[] = {
    {"streamed install", "Performing Streamed Install\nSuccess\n", kExit0, Kind::Success},
    {"uninstall", "Success", kExit0, Kind::Success},
    {"code with detail",
     "Performing Streamed Install\nadb: failed to install C:\\apps\\x.apk: Failure [INSTALL_FAILED_VERSION_DOWNGRADE: "
     "Downgrade detected: Update version code 1 is older than current 2]\n",
     kExit1, Kind::Failure, "INSTALL_FAILED_VERSION_DOWNGRADE",
     "Downgrade detected: Update version code 1 is older than current 2"},
    {"bare code", "Failure [INSTALL_FAILED_ALREADY_EXISTS]", kExit1, Kind::Failure, "INSTALL_FAILED_ALREADY_EXISTS"},
    {"older pkg form", "\tpkg: /data/local/tmp/x.apk\nFailure [INSTALL_FAILED_OLDER_SDK]\n", kExit0, Kind::Failure,
     "INSTALL_FAILED_OLDER_SDK"},
    // uninstall ends with 0 whatever happened: the text decides
    {"uninstall not installed", "Failure [not installed for 0]", kExit0, Kind::Failure, "not installed for 0"},
    {"uninstall refused", "Failure [DELETE_FAILED_INTERNAL_ERROR]", kExit0, Kind::Failure,
     "DELETE_FAILED_INTERNAL_ERROR"},
    {"detail with brackets", "Failure [INSTALL_PARSE_FAILED_NO_CERTIFICATES: Failed to collect certificates from "
     "/data/app/vmdl.tmp/base.apk [META-INF/CERT.RSA]]", kExit1, Kind::Failure,
     "INSTALL_PARSE_FAILED_NO_CERTIFICATES",
     "Failed to collect certificates from /data/app/vmdl.tmp/base.apk [META-INF/CERT.RSA]"},
    {"failure wins over a later Success", "Failure [INSTALL_FAILED_ABORTED: User rejected permissions]\nSuccess",
     kExit1, Kind::Failure, "INSTALL_FAILED_ABORTED", "User rejected permissions"},
    {"failed to install without a code",
     "adb: failed to install x.apk: cmd: Failure calling service package: Broken pipe (32)", kExit1, Kind::Failure, "",
     "cmd: Failure calling service package: Broken pipe (32)"},
    {"offline", "error: device offline", kExit1, Kind::AdbError, "", "", AdbProblem::DeviceOffline},
    {"unauthorized",
     "error: device unauthorized.\nThis adb server's $ADB_VENDOR_KEYS is not set\nTry 'adb kill-server' if that "
     "seems wrong.\nOtherwise check for a confirmation dialog on your device.",
     kExit1, Kind::AdbError, "", "", AdbProblem::DeviceUnauthorized},
    {"not found", "error: device 'R58M 123' not found", kExit1, Kind::AdbError, "", "", AdbProblem::DeviceNotFound},
    {"no devices", "adb: no devices/emulators found", kExit1, Kind::AdbError, "", "", AdbProblem::NoDevices},
    {"more than one", "error: more than one device/emulator", kExit1, Kind::AdbError, "", "",
     AdbProblem::MoreThanOneDevice},
    {"no daemon",
     "* cannot start server: could not install *smartsocket* listener: Address already in use\n"
     "adb: failed to check server version: cannot connect to daemon",
     kExit1, Kind::AdbError, "", "", AdbProblem::NoDaemon},
    {"old server of another program",
     "adb server version (31) doesn't match this client (41); killing...\n"
     "error: could not install *smartsocket* listener: cannot bind to 127.0.0.1:5037\n"
     "adb: failed to check server version: cannot connect to daemon",
     kExit1, Kind::AdbError, "", "", AdbProblem::ServerVersionMismatch},
    {"old server replaced, then success",
     "adb server version (31) doesn't match this client (41); killing...\n* daemon started successfully\n"
     "Performing Streamed Install\nSuccess",
     kExit0, Kind::Success},
    {"file gone", "adb: failed to stat /tmp/gone.apk: No such file or directory", kExit1, Kind::AdbError, "", "",
     AdbProblem::CannotReadFile},
    {"not an apk name", "adb: filename doesn't end .apk: /tmp/x.zip", kExit1, Kind::AdbError, "", "",
     AdbProblem::NotApkName},
    {"connection lost mid-install", "Performing Streamed Install\n", kExit1, Kind::AdbError, "", "",
     AdbProblem::ConnectionLost},
    {"connection lost, not waited for", "Performing Push Install", ExitStatus{ExitState::NotWaited}, Kind::AdbError,
     "", "", AdbProblem::ConnectionLost},
    {"nothing known, exit 0", "something else entirely", kExit0, Kind::Unknown},
    {"nothing, exit 1", "", kExit1, Kind::Unknown},
    // "Success" inside a longer line is no verdict of success
    {"not exactly Success", "Success: not really", kExit0, Kind::Unknown},
};

TEST(JudgeToolOutput, RealOutputFormsWithEitherLineEndAndTheDaemonLines) {
  for (const Case& c : kCases) {
    // Four forms of each text: as written, with CR LF, after the daemon lines, and both together.
    // A CR left at the end of a line would spoil the exact match of "Success" or slip into a
    // detail that runs to the end of its line.
    for (const std::string& text : {c.text, WithCrLf(c.text), kDaemonLines + c.text, WithCrLf(kDaemonLines + c.text)}) {
      const Verdict verdict = JudgeToolOutput(text, c.exit, CodePage::Utf8);
      EXPECT_EQ(verdict.kind, c.kind) << c.name << ": " << text;
      EXPECT_EQ(verdict.code, c.code) << c.name;
      EXPECT_EQ(verdict.detail, c.detail) << c.name;
      EXPECT_EQ(verdict.problem, c.problem) << c.name;
      // The exit status is handed through unchanged, even where the text overrules it, as in the
      // uninstall rows that fail with exit 0.
      EXPECT_EQ(verdict.exit, c.exit) << c.name;
    }
  }
}

TEST(JudgeToolOutput, ChineseDetailAfterConversionToGbk) {
  // The device's message in UTF-8, converted as every capture is; then a GBK character whose trail
  // byte is ']' stands just before the closing bracket.
  std::string text = "adb: failed to install 安装包.apk: Failure [INSTALL_FAILED_INTERNAL_ERROR: 存储空间不足]\r\n";
  // Converts in place, so from here on the text holds GBK bytes and has to be judged with that
  // code page. The expected detail below is converted the same way and compared byte by byte.
  ConvertUtf8ToAnsi(text, CodePage::Gbk);
  Verdict verdict = JudgeToolOutput(text, kExit1, CodePage::Gbk);
  EXPECT_EQ(verdict.code, "INSTALL_FAILED_INTERNAL_ERROR");
  std::string detail = "存储空间不足";
  ConvertUtf8ToAnsi(detail, CodePage::Gbk);
  EXPECT_EQ(verdict.detail, detail);

  // The detail's bytes are 81 5D 81 5D, and one more 5D closes the bracket. A search that went
  // byte by byte would take a trail byte for a bracket, so lead and trail bytes have to be read in
  // pairs.
  verdict = JudgeToolOutput("Failure [INSTALL_FAILED_ABORTED: \x81]\x81]]", kExit1, CodePage::Gbk);
  EXPECT_EQ(verdict.detail, "\x81]\x81]");  // two double-byte characters, no bracket among them
}

// `form` with {path} and {name} replaced by the file's path and name, as adb and a device repeat them.
std::string Said(std::string form, const std::string& path, const std::string& name) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{path}", path}, {"{name}", name}}) {
    // The search goes on after the inserted value, not inside it. A value that contained its own
    // placeholder would otherwise be replaced again without end.
    for (std::size_t at = form.find(key); at != std::string::npos; at = form.find(key, at + value.size())) {
      form.replace(at, key.size(), value);
    }
  }
  return form;
}

// Files whose names hold the words the verdict looks for: adb repeats the path (and a device the
// name), and only what adb and the device say of their own decides.
TEST(JudgeCapture, WhatAdbRepeatsOfOursDecidesNothing) {
  using namespace std::chrono_literals;
  // Each row pairs a path or serial that holds telling words with a form in which adb or the
  // device repeats it. The expected result comes from the rest of the form: with the code
  // INSTALL_FAILED_UPDATE_INCOMPATIBLE in the name and INSUFFICIENT_STORAGE after it, only the
  // second may be reported.
  struct HostileCase {
    const char* name;
    std::string path;
    std::string form;  // adb's output, {path} and {name} where it repeats ours
    Kind kind;
    std::string code = {};
    AdbProblem problem = AdbProblem::None;
    // Most rows keep this plain serial. One sets a serial that looks like a failure, and one sets
    // "A", a letter that also occurs in adb's own words: removing each "A" from the text would
    // damage INSTALL_FAILED_ALREADY_EXISTS.
    std::string serial = "S1";
  } cases[] = {
      {"a signature conflict in the name, no storage on the device",
       "/home/u/Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE: x].apk",
       "Performing Streamed Install\nadb: failed to install {path}: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n",
       Kind::Failure, "INSTALL_FAILED_INSUFFICIENT_STORAGE"},
      {"the same on Windows", "C:\\Users\\u\\Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE].apk",
       "Performing Streamed Install\nadb: failed to install {path}: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n",
       Kind::Failure, "INSTALL_FAILED_INSUFFICIENT_STORAGE"},
      {"a code in the name, none from adb", "/x/Failure [INSTALL_FAILED_VERSION_DOWNGRADE].apk",
       "adb: failed to install {path}: cmd: Failure calling service package: Broken pipe (32)", Kind::Failure},
      {"a code in the name of a file adb cannot read", "/x/Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE].apk",
       "adb: failed to stat {path}: No such file or directory", Kind::AdbError, "", AdbProblem::CannotReadFile},
      {"the device's copy has the name", "/x/Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE].apk",
       "{path}: 1 file pushed. 2.1 MB/s (1024 bytes in 0.001s)\n\tpkg: /data/local/tmp/{name}\n"
       "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n",
       Kind::Failure, "INSTALL_FAILED_INSUFFICIENT_STORAGE"},
      {"the device's error quotes the name", "/x/Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE].apk",
       "Failure [INSTALL_FAILED_INVALID_APK: Failed to parse /data/local/tmp/{name}: not a zip]", Kind::Failure,
       "INSTALL_FAILED_INVALID_APK"},
      {"an unclosed bracket before adb's", "/x/]Failure [.apk",
       "adb: failed to install {path}: Failure [INSTALL_FAILED_OLDER_SDK: Requires newer sdk version #30]",
       Kind::Failure, "INSTALL_FAILED_OLDER_SDK"},
      {"Success as a line of the path", "/tmp/a\nSuccess\n.apk",
       "adb: failed to stat {path}: No such file or directory", Kind::AdbError, "", AdbProblem::CannotReadFile},
      {"Success as the last line of the name", "/tmp/notes\nSuccess", "adb: filename doesn't end .apk: {path}",
       Kind::AdbError, "", AdbProblem::NotApkName},
      {"adb's problem in the name", "/x/device offline.apk",
       "adb: failed to install {path}: cmd: Failure calling service package: Broken pipe (32)", Kind::Failure},
      {"a code as the serial", "/x/notes.apk", "error: device 'Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE]' not found",
       Kind::AdbError, "", AdbProblem::DeviceNotFound, "Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE]"},
      {"a serial of one letter is no word of adb's", "/x/notes.apk",
       "adb: failed to install {path}: Failure [INSTALL_FAILED_ALREADY_EXISTS: Attempt to re-install]",
       Kind::Failure, "INSTALL_FAILED_ALREADY_EXISTS", AdbProblem::None, "A"},
      {"an ordinary name, a success", "/x/notes.apk", "Performing Streamed Install\nSuccess\n", Kind::Success},
  };
  for (const HostileCase& c : cases) {
    const std::string& path = c.path;
    // Splits at either separator, because one row has a Windows path. Without any separator
    // find_last_of gives npos, and npos + 1 wraps to 0, which leaves the whole string as the name.
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    // A path with a line break is a Linux one, whose adb writes no CR; either way, the same bytes
    // stand in the command and in the text.
    for (const bool crlf : {false, true}) {
      const std::string shownPath = crlf ? WithCrLf(path) : path;
      // The form, path and name are converted separately before they are joined. A path with line
      // breaks in it therefore stands in the text with the very bytes that the command below
      // holds, and can be found there.
      const std::string text = Said(crlf ? WithCrLf(c.form) : c.form, shownPath, crlf ? WithCrLf(name) : name);
      // Every row ends with exit 1, even the one that expects a success, so the exit status cannot
      // give the answer away.
      const Capture capture{.text = text, .exit = kExit1};
      // The command is how JudgeCapture learns which path and serial are ours. The 30 minutes are
      // the time limit and play no part here, since the capture is not marked as timed out.
      const Verdict verdict = JudgeCapture(capture, InstallCommand(c.serial, shownPath), 30min, CodePage::Utf8);
      EXPECT_EQ(verdict.kind, c.kind) << c.name << ": " << capture.text;
      EXPECT_EQ(verdict.code, c.code) << c.name << ": " << capture.text;
      EXPECT_EQ(verdict.problem, c.problem) << c.name << ": " << capture.text;
    }
  }
}

// The same rule in a double-byte code page: the path in the command and its copy in the text have
// to match as GBK bytes, although both the folder and the file name hold Chinese characters.
TEST(JudgeCapture, AChineseNameWithACodeInGbk) {
  using namespace std::chrono_literals;
  std::string path = "C:\\应用\\安装包 Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE].apk";
  // Joined while the path is still UTF-8, and only then are the two converted, each once. With the
  // path converted first, the text would mix encodings and its path part would go through the
  // conversion twice.
  std::string text = "adb: failed to install " + path + ": Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\r\n";
  ConvertUtf8ToAnsi(path, CodePage::Gbk);
  ConvertUtf8ToAnsi(text, CodePage::Gbk);
  const Verdict verdict =
      JudgeCapture(Capture{.text = text, .exit = kExit1}, InstallCommand("S1", path), 30min, CodePage::Gbk);
  // The code in the file name comes first in the text, so a search that did not know the path
  // would report the signature conflict and with it a remedy that uninstalls the app.
  EXPECT_EQ(verdict.code, "INSTALL_FAILED_INSUFFICIENT_STORAGE");
}

// A tool that Droplet ended had not finished: whatever it had said, the operation is not known.
TEST(JudgeCapture, AToolThatDropletEndedLeavesTheOperationNotKnown) {
  using namespace std::chrono_literals;
  // This state alone does not show who ended the tool. The last row has it without any of the
  // capture's flags and expects AdbError, not CutOff.
  constexpr ExitStatus kEnded{ExitState::Ended};
  // The flag in the capture selects the expected cut: timedOut gives Bound, overflowed gives
  // OutputLimit and stopped gives Stop. Each of them outranks a Success or a failure code in the
  // text, so a cut install is neither reported as done nor followed by an offer to uninstall.
  struct CutCase {
    const char* name;
    Capture capture;
    Kind kind;
    ToolCut cut = ToolCut::None;
    // Stays zero unless the time limit was the reason. The call below passes 30 minutes for every
    // row, so this also checks that the limit is not copied into verdicts it had no part in.
    std::chrono::milliseconds bound{0};
  } cases[] = {
      {"Success, then a hang past the bound",
       {.text = "Performing Streamed Install\r\nSuccess", .timedOut = true, .exit = kEnded}, Kind::CutOff,
       ToolCut::Bound, 30min},
      {"Success, then output past the limit", {.text = "Success\nxxxxxxxx", .exit = kEnded, .overflowed = true},
       Kind::CutOff, ToolCut::OutputLimit},
      {"Success, then output past the limit from a tool that had ended",
       {.text = "Success\nxxxxxxxx", .exit = kExit0, .overflowed = true}, Kind::CutOff, ToolCut::OutputLimit},
      {"Success, then the device went", {.text = "Success", .exit = kEnded, .stopped = true}, Kind::CutOff,
       ToolCut::Stop},
      {"a code that offers an uninstall, then a hang",
       {.text = "Failure [INSTALL_FAILED_UPDATE_INCOMPATIBLE]", .timedOut = true, .exit = kEnded}, Kind::CutOff,
       ToolCut::Bound, 30min},
      {"a tool that ended by itself", {.text = "Success", .exit = kExit0}, Kind::Success},
      {"a tool ended by a signal of another", {.text = "Performing Streamed Install", .exit = kEnded},
       Kind::AdbError},
  };
  for (const CutCase& c : cases) {
    const Verdict verdict = JudgeCapture(c.capture, InstallCommand("S1", "/x/a.apk"), 30min, CodePage::Utf8);
    EXPECT_EQ(verdict.kind, c.kind) << c.name;
    EXPECT_EQ(verdict.cut, c.cut) << c.name;
    EXPECT_EQ(verdict.bound, c.bound) << c.name;
    // The status is kept beside the cut. In the overflow row whose tool had already ended, the
    // verdict is CutOff although the exit status is still 0.
    EXPECT_EQ(verdict.exit, c.capture.exit) << c.name;
  }
}

}  // namespace
}  // namespace droplet
