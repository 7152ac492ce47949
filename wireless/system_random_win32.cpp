/*
 * Fills the span with one BCryptGenRandom call, where a status of 0 means success.
 */
#include <windows.h>

#include <bcrypt.h>

#include "wireless/system_random.h"

namespace droplet {

bool FillWithSystemRandom(std::span<unsigned char> bytes) {
  return BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

}  // namespace droplet
