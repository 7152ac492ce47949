#pragma once
// Waits for a condition instead of for a guessed time.
#include <chrono>
#include <functional>

namespace droplet::test {

// Polls `done` until it holds or `bound` has passed; returns whether it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

}  // namespace droplet::test
