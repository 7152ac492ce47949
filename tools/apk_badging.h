#pragma once
// What "aapt d badging" says of an APK: the values the inspection summary and the check before an
// install need.
#include <string>
#include <string_view>
#include <vector>

#include "tools/code_page.h"

namespace droplet {

struct ApkBadging {
  std::string package;
  std::string versionCode;
  std::string versionName;
  std::string label;  // the Chinese label when the APK has one, else its default label
  int minSdk = 0;     // 0 when not given (aapt leaves it out for API 1)
  int targetSdk = 0;
  std::vector<std::string> abis;  // native code, by ABI name; empty for an APK without native code
  bool operator==(const ApkBadging&) const = default;
};

ApkBadging ParseBadging(std::string_view text, CodePage codePage);

// "7.0" for API 24, "12L" for 32; empty for a level this table does not know.
std::string AndroidVersionName(int apiLevel);
// "Android 7.0（API 24）", or "API 40" for a level the table does not know.
std::string AndroidVersionText(int apiLevel);

}  // namespace droplet
