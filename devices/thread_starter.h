#pragma once
// How the device watcher gets its threads. A program may be refused a thread at any time (it has
// reached the system's limit of processes or threads); the watcher then does the work elsewhere
// and goes on, and tests put in a starter that counts the threads or refuses them.
#include <functional>
#include <thread>

namespace droplet {

// Starts a thread that runs `job` and hands back its one owner; throws std::system_error, as
// std::jthread does, when no thread can be started.
using ThreadStarter = std::function<std::jthread(std::function<void()> job)>;

// A plain std::jthread.
std::jthread StartThread(std::function<void()> job);

// Starts `job` through `starter`; no thread (an owner that is not joinable) when it was refused.
std::jthread TryStartThread(const ThreadStarter& starter, std::function<void()> job);

}  // namespace droplet
