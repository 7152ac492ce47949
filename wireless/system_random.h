#pragma once
// Bytes from the system's random source (getrandom on Linux, BCryptGenRandom on Windows), for the
// secrets of a pairing. One implementation per platform.
#include <cstddef>
#include <span>

namespace droplet {

// Fills `bytes`; false when the system gave none (the caller makes no secret then).
bool FillWithSystemRandom(std::span<unsigned char> bytes);

}  // namespace droplet
