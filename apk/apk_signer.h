#pragma once
// The signer of an APK and whether its signature verifies: the APK Signature Scheme v3 where the
// signing block has it, else v2, else a v1 (JAR) signature. apk_texts.h says the result to the user.
#include <string>
#include <string_view>

#include "apk/apk_signature.h"
#include "apk/apk_signing_block.h"

namespace droplet {

// Reads and checks the signature of the APK at `path` (a path in the program's code page). With a
// v2 or v3 signature this reads the whole file once (its content digest), apart from the summary's
// facts: call it beside ReadApkFacts, not before the summary is shown.
ApkSignature ReadApkSignature(const std::string& path, const SigningLimits& limits = {});

// A digest as apksigner prints it: lowercase hex, no separators.
std::string HexDigest(std::string_view bytes);

}  // namespace droplet
