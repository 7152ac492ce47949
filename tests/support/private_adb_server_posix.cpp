#include "tests/support/private_adb_server.h"

#include <sstream>

#include "tests/support/wait_until.h"
#include "tools/command_runner.h"

namespace droplet::test {
namespace {

constexpr std::chrono::seconds kAdbCallBound{15};

Capture Adb(std::vector<std::string> args) {
  return RunCommandCapture(ToolCommand{"adb", std::move(args)}, kAdbCallBound);
}

}  // namespace

PrivateAdbServer::PrivateAdbServer()
    : portVar_("ANDROID_ADB_SERVER_PORT", std::to_string(port_.Port())),
      homeVar_("HOME", home_.Path()) {}

// Members outlive this body, so kill-server still runs with the private port and HOME set.
PrivateAdbServer::~PrivateAdbServer() { Stop(); }

bool PrivateAdbServer::Attach(const std::string& serial, const std::string& state,
                              std::chrono::milliseconds bound) {
  Adb({"connect", serial});
  return WaitUntil([&] { return StateOf(serial) == state; }, bound);
}

void PrivateAdbServer::Detach(const std::string& serial) { Adb({"disconnect", serial}); }

std::optional<std::string> PrivateAdbServer::StateOf(const std::string& serial) {
  std::istringstream lines(Adb({"devices"}).text);
  // The tab keeps a serial from matching a longer one: "emulator-5" does not match
  // "emulator-5554\tdevice", while "emulator-5554" yields "device".
  const std::string prefix = serial + "\t";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return std::nullopt;
}

bool PrivateAdbServer::Stop() {
  // The server that runs now has gone when the connection held to it closes: a watcher's adb call
  // may start another one on the port at once, which is not taken for it.
  HeldConnection server(Port());
  if (!server.Connected()) return true;
  Adb({"kill-server"});
  return server.WaitClosed(std::chrono::seconds(10));
}

}  // namespace droplet::test
