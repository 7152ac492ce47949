#pragma once
// How long an operation's tool may run; one that has not ended by then is ended, so that a hung
// device cannot hold up the requests after it.
#include <chrono>

namespace droplet {

inline constexpr std::chrono::milliseconds kToolBound = std::chrono::minutes(30);

}  // namespace droplet
