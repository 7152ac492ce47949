#pragma once
// APKs built at test time by Debian's aapt (v1), from sources written here. aapt needs a framework
// to compile android: attributes; a small one, built first, defines the few the fixtures use with
// the framework's own ids.
#include <map>
#include <string>
#include <vector>

namespace droplet::test {

struct AaptFixture {
  std::string package = "org.example.fixture";
  std::string versionCode, versionName, minSdk, targetSdk;  // left out when empty
  std::map<std::string, std::string> labels;  // values folder's qualifier ("", "zh", "zh-rCN") → label
  std::vector<std::string> iconDensities;     // "mdpi", "xhdpi"... of drawable/icon.png
  bool adaptiveIcon = false;  // mipmap-anydpi-v26: a PNG foreground, a colour background; PNGs beside it
  std::vector<std::string> permissions;
  std::vector<std::string> libraries;  // "lib/arm64-v8a/libx.so", added as raw files
};

// Builds `folder`/`name`.apk; returns its path. Throws std::runtime_error when aapt fails.
std::string BuildAaptApk(const std::string& folder, const std::string& name, const AaptFixture& fixture);

}  // namespace droplet::test
