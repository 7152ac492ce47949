#pragma once
// A tiny real APK, built by aapt from a manifest that names only its package.
#include <string>

namespace droplet::test {

// Builds `folder`/`name`.apk for `package`; returns its full path. Throws std::runtime_error when
// aapt fails.
std::string BuildTestApk(const std::string& folder, const std::string& name, const std::string& package);

}  // namespace droplet::test
