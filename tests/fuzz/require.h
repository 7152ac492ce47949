#pragma once
// A broken invariant ends the fuzz run at once, leaving the input behind.
#include <cstdlib>

namespace droplet {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace droplet
