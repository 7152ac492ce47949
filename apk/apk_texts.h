#pragma once
// The APK reader's messages for the user, in one place.
#include <string>

#include "apk/apk_error.h"
#include "apk/apk_signature.h"

namespace droplet {

// A Chinese sentence that says what is wrong with the file and what to do; empty for None.
const char* ApkErrorText(ApkError error);

// The summary's line on the signature: the scheme, the certificate's SHA-256 (as pairs of
// uppercase hex digits between colons) and what was verified; for a missing or invalid signature,
// that Android refuses the APK and what to do.
std::string ApkSignatureText(const ApkSignature& signature);

}  // namespace droplet
