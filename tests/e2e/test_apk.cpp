#include "tests/e2e/test_apk.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/command_runner.h"

namespace droplet::test {

std::string BuildTestApk(const std::string& folder, const std::string& name, const std::string& package) {
  // aapt takes the manifest only under its own name, so each APK's manifest has a folder.
  const std::string sources = folder + "/" + name;
  std::filesystem::create_directories(sources);
  const std::string manifest = sources + "/AndroidManifest.xml";
  const std::string apk = folder + "/" + name + ".apk";
  std::ofstream(manifest) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                             "          package=\""
                          << package << "\">\n  <application/>\n</manifest>\n";
  // Without -I no framework is needed: the manifest uses none of its attributes.
  const Capture built = RunCommandCapture(ToolCommand{"aapt", {"package", "-f", "-M", manifest, "-F", apk}},
                                          std::chrono::seconds(30));
  if (!std::filesystem::exists(apk)) throw std::runtime_error("aapt package failed: " + built.text);
  return apk;
}

}  // namespace droplet::test
