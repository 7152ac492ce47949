// The verdict over real output forms of adb install and uninstall.
#include "operations/verdict.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/line_ends.h"

namespace droplet {
namespace {

using Kind = Verdict::Kind;

constexpr ExitStatus kExit0{ExitState::Exited, 0};
constexpr ExitStatus kExit1{ExitState::Exited, 1};
constexpr const char* kDaemonLines =
    "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n";

using test::WithCrLf;

struct Case {
  const char* name;
  std::string text;
  ExitStatus exit;
  Kind kind;
  std::string code = {};
  std::string detail = {};
  AdbProblem problem = AdbProblem::None;
};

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
    for (const std::string& text : {c.text, WithCrLf(c.text), kDaemonLines + c.text, WithCrLf(kDaemonLines + c.text)}) {
      const Verdict verdict = JudgeToolOutput(text, c.exit, CodePage::Utf8);
      EXPECT_EQ(verdict.kind, c.kind) << c.name << ": " << text;
      EXPECT_EQ(verdict.code, c.code) << c.name;
      EXPECT_EQ(verdict.detail, c.detail) << c.name;
      EXPECT_EQ(verdict.problem, c.problem) << c.name;
      EXPECT_EQ(verdict.exit, c.exit) << c.name;
    }
  }
}

TEST(JudgeToolOutput, ChineseDetailAfterConversionToGbk) {
  // The device's message in UTF-8, converted as every capture is; then a GBK character whose trail
  // byte is ']' stands just before the closing bracket.
  std::string text = "adb: failed to install 安装包.apk: Failure [INSTALL_FAILED_INTERNAL_ERROR: 存储空间不足]\r\n";
  ConvertUtf8ToAnsi(text, CodePage::Gbk);
  Verdict verdict = JudgeToolOutput(text, kExit1, CodePage::Gbk);
  EXPECT_EQ(verdict.code, "INSTALL_FAILED_INTERNAL_ERROR");
  std::string detail = "存储空间不足";
  ConvertUtf8ToAnsi(detail, CodePage::Gbk);
  EXPECT_EQ(verdict.detail, detail);

  verdict = JudgeToolOutput("Failure [INSTALL_FAILED_ABORTED: \x81]\x81]]", kExit1, CodePage::Gbk);
  EXPECT_EQ(verdict.detail, "\x81]\x81]");  // two double-byte characters, no bracket among them
}

}  // namespace
}  // namespace droplet
