#pragma once
// One Droplet window per user on Linux. The running window listens on a local socket of the user's
// own (app/instance_server_qt.*); a second start connects to it, hands over its files and ends.
// What a second start does before Qt is up: the socket's name, the lock that orders two starts at
// once, and the handover itself, over plain sockets.
#include <chrono>
#include <string>

#include "tools/unique_fd_posix.h"

namespace droplet {

// The socket: "droplet-<uid>.socket" in $XDG_RUNTIME_DIR (the user's own folder, mode 0700) where
// it names a folder, else in the temporary folder.
std::string InstanceSocketPath();

// Held while a start decides whether it hands over or listens, so that two starts at once never
// both listen (nor one remove the socket the other has just made). Released when it goes, or when
// the process ends however it ends.
class InstanceLock {
 public:
  // Waits for the lock beside `socketPath`. Without it (a lock file that cannot be opened, or one
  // that another user made) the start goes on alone.
  explicit InstanceLock(const std::string& socketPath);
  void Release() { fd_.Reset(); }

 private:
  UniqueFd fd_;
};

enum class HandOver {
  Taken,       // the running window took the files: this start ends
  NoInstance,  // no socket: this start listens
  Stale,       // a socket that no program answers on (left by one that crashed): this start replaces it
  Unanswered,  // a program that did not take them in time, or not ours: this start opens a window of its own
};

// Sends `message` (HandoverMessage) and waits for the answer, at most `bound` in all. An empty
// message (one the bounds refuse) is not sent.
HandOver HandToRunningInstance(const std::string& socketPath, const std::string& message,
                               std::chrono::milliseconds bound);

// Whether the program at the other end of the connected socket `fd` runs as this user.
bool PeerIsThisUser(int fd);

}  // namespace droplet
