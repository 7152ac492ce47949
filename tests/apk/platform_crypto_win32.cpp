/*
 * Answers yes, so the tests may pass over DSA when Unsupported.
 */
#include "tests/apk/platform_crypto.h"

namespace droplet::test {

bool PlatformMayLackDsa() { return true; }

}  // namespace droplet::test
