/*
 * Turns a starter's std::system_error into an empty std::jthread; an exception of any other type
 * still reaches the caller.
 */
#include "devices/thread_starter.h"

#include <system_error>

namespace droplet {

std::jthread StartThread(std::function<void()> job) { return std::jthread(std::move(job)); }

std::jthread TryStartThread(const ThreadStarter& starter, std::function<void()> job) {
  try {
    return starter(std::move(job));
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace droplet
