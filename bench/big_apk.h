#pragma once
// A real APK (built with aapt) carrying MEGABYTES MiB of random bytes as one stored asset: the file
// the install benchmarks send. Native builds only (aapt and zip on PATH).
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"

namespace droplet::test {

inline std::string BuildBigApk(const TempDir& dir, const std::string& name, const std::string& package,
                               std::size_t megabytes) {
  const std::string apk = BuildTestApk(dir.Path(), name, package);
  std::string noise(megabytes << 20, '\0');
  std::mt19937 random(5);
  for (char& c : noise) c = static_cast<char>(random());
  dir.WriteFile("big.bin", noise);
  noise = {};
  const std::string add = "cd '" + dir.Path() + "' && mkdir -p assets && mv big.bin assets/ && zip -q -0 '" + apk +
                          "' assets/big.bin && rm -r assets";
  if (std::system(add.c_str()) != 0) throw std::runtime_error("zip failed");
  return apk;
}

}  // namespace droplet::test
