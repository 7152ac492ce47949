#pragma once
// A small real APK for the tests of what uses the reader: a manifest in aapt2's binary XML with the
// facts given, native libraries for the ABIs given, and no resource table but for an icon (the texts
// are literal).
#include <string>
#include <vector>

namespace droplet::test {

struct ApkContents {
  std::string package;
  unsigned versionCode = 0;  // left out when 0
  std::string versionName;   // left out when empty
  std::string label;         // UTF-8; left out when empty
  int minSdk = 0;            // uses-sdk left out when both are 0
  int targetSdk = 0;
  std::vector<std::string> abis;  // a lib/ABI/libapp.so each
  std::string iconPng;  // when not empty: the launcher icon at xxhdpi, through a resource table
};

// The bytes of the APK file.
std::string ApkBytes(const ApkContents& contents);

}  // namespace droplet::test
