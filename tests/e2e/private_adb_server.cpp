/*
 * Gives a test its own adb server by pointing ANDROID_ADB_SERVER_PORT and HOME at a free port and
 * a temporary folder. The variables are set for the whole process, so adb commands started while
 * the object lives inherit them. Attach connects a device and polls its state, Stop ends the
 * server and waits until its port is closed, and the destructor stops first and restores the
 * environment afterwards.
 */
#include "tests/e2e/private_adb_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/fake_tools.h"
#include "tools/command_runner.h"

namespace droplet::test {
namespace {

constexpr std::chrono::seconds kAdbCallBound{15};

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port nothing listens on now: the one the system picks for a socket bound to port 0.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose, and getsockname then tells which port it was.
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (fd >= 0) close(fd);
  if (!bound) throw std::runtime_error("no free loopback port");
  return ntohs(address.sin_port);
}

bool SomethingListensOn(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address = Loopback(port);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// Keeps an unset variable apart from an empty one, so that Restore can unset it again.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

Capture Adb(std::vector<std::string> args) {
  return RunCommandCapture(ToolCommand{"adb", std::move(args)}, kAdbCallBound);
}

}  // namespace

PrivateAdbServer::PrivateAdbServer()
    : port_(FreeLoopbackPort()),
      home_(std::make_unique<TempDir>()),
      savedPort_(Environment("ANDROID_ADB_SERVER_PORT")),
      savedHome_(Environment("HOME")) {
  // The old values were saved in the initialiser list, before these lines overwrite them.
  setenv("ANDROID_ADB_SERVER_PORT", std::to_string(port_).c_str(), 1);
  setenv("HOME", home_->Path().c_str(), 1);
}

PrivateAdbServer::~PrivateAdbServer() {
  // Must come before the variables are restored, or kill-server would go to the server on the
  // user's usual port.
  Stop();
  Restore("ANDROID_ADB_SERVER_PORT", savedPort_);
  Restore("HOME", savedHome_);
}

bool PrivateAdbServer::Attach(const std::string& serial, const std::string& state,
                              std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // The result of connect is not used; only the state listed by "adb devices" decides. The
  // deadline is checked between calls, so a slow adb call can run past the bound.
  Adb({"connect", serial});
  while (StateOf(serial) != state) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

std::optional<std::string> PrivateAdbServer::StateOf(const std::string& serial) {
  std::istringstream lines(Adb({"devices"}).text);
  const std::string prefix = serial + "\t";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return std::nullopt;
}

bool PrivateAdbServer::Stop() {
  // With nothing listening there is no server to end, so a repeated Stop returns true without
  // running adb.
  if (!SomethingListensOn(port_)) return true;
  Adb({"kill-server"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SomethingListensOn(port_)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace droplet::test
