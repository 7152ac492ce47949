/*
 * Answers no, so an Unsupported verdict for DSA fails the tests.
 */
#include "tests/apk/platform_crypto.h"

namespace droplet::test {

bool PlatformMayLackDsa() { return false; }

}  // namespace droplet::test
