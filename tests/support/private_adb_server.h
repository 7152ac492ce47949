#pragma once
// An adb server of the test's own: a port held for it (ReservedLoopbackPort) in ANDROID_ADB_SERVER_PORT and a scratch HOME (for
// adb's key files), set for this process and the adb it starts, so that no user's server or keys
// are touched. The server starts with the first adb call and is killed when this object goes.
// POSIX builds only.
#include <chrono>
#include <optional>
#include <string>

#include "tests/support/fake_tools.h"
#include "tests/support/loopback_port.h"

namespace droplet::test {

class PrivateAdbServer {
 public:
  PrivateAdbServer();
  ~PrivateAdbServer();
  PrivateAdbServer(const PrivateAdbServer&) = delete;
  PrivateAdbServer& operator=(const PrivateAdbServer&) = delete;

  int Port() const { return port_.Port(); }

  // "adb connect SERIAL", then waits until "adb devices" lists the serial in `state`; false when it
  // is not listed so within `bound`.
  bool Attach(const std::string& serial, const std::string& state,
              std::chrono::milliseconds bound = std::chrono::seconds(15));

  // "adb disconnect SERIAL".
  void Detach(const std::string& serial);

  // The state "adb devices" lists the serial in, or nothing.
  std::optional<std::string> StateOf(const std::string& serial);

  // "adb kill-server", then waits until the server that ran has ended; true when it went (a server
  // that another adb call starts afterwards may listen on the port again).
  bool Stop();

 private:
  ReservedLoopbackPort port_;  // held until the server has gone
  TempDir home_;
  ScopedEnvVar portVar_, homeVar_;
};

}  // namespace droplet::test
