#pragma once
// The running window's end of the handover (see app/instance_socket_posix.h): a local server that
// only this user can reach, which reads each second start's message, answers it and hands its
// paths to the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;

namespace droplet {

class InstanceServer {
 public:
  using Take = std::function<void(std::vector<std::string> paths)>;

  InstanceServer();
  // Stops listening; the socket goes with it.
  ~InstanceServer();
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // Listens on `socketPath`, first removing the socket a crashed start left there where `replace`
  // says so. False (with the reason on standard error) when it cannot: the window then runs
  // alone, and a second start opens its own.
  bool Listen(const std::string& socketPath, bool replace);
  // Where the paths of each taken message go, in the window's event loop (none: the window only
  // comes forward); nothing: they are dropped (the window has gone).
  void OnHanded(Take take) { take_ = std::move(take); }

 private:
  void Accept();

  std::unique_ptr<QLocalServer> server_;
  Take take_;
};

}  // namespace droplet
