#pragma once
// The APK reader's messages for the user, in one place.
#include "apk/apk_error.h"

namespace droplet {

// A Chinese sentence that says what is wrong with the file and what to do; empty for None.
const char* ApkErrorText(ApkError error);

}  // namespace droplet
