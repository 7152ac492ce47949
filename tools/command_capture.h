#pragma once
// What the captures (command_capture.cpp) need of the platform's runner.
#include <cstddef>

namespace droplet {

// How much room a capture's text gets before its first byte, so that it grows without being copied
// each time it doubles: all of `limit` where room never written costs only address space (POSIX),
// none where the heap would commit it all at once (Windows). One implementation per platform.
std::size_t CaptureRoomAhead(std::size_t limit);

}  // namespace droplet
