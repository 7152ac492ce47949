/*
 * Builds real APKs for tests by writing a source tree and running aapt over it. BuildAaptApk first
 * gets the folder's shared framework package, then turns the fixture into resource files and a
 * manifest, and last packages them. Resources are written before the manifest text is put
 * together, since the labels and icons present decide which attributes the application element
 * gets. A run counts as successful when its output file exists, so an old output has to be gone
 * before aapt starts.
 */
#include "tests/apk/aapt_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/command_runner.h"

namespace droplet::test {
namespace {

namespace fs = std::filesystem;

// A valid 1×1 RGBA PNG: aapt recompresses the PNGs it packages, so they must be real ones.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00"
    "\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff"
    "\x89\x99\x3d\x1d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

// Pairs of attribute name and resource id. An android: attribute written into a fixture's XML
// needs a row here, or aapt cannot resolve its name against this framework.
constexpr const char* kFrameworkAttrs[][2] = {
    {"label", "0x01010001"},         {"icon", "0x01010002"},          {"name", "0x01010003"},
    {"drawable", "0x01010199"},      {"minSdkVersion", "0x0101020c"}, {"versionCode", "0x0101021b"},
    {"versionName", "0x0101021c"},   {"targetSdkVersion", "0x01010270"}, {"roundIcon", "0x0101052c"},
};

// The parent folders are made first because ofstream creates only the file. Binary mode keeps the
// PNG's bytes unchanged.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The exit status is not looked at: the run has to start and `output` has to exist afterwards. A
// file left from an earlier run would pass that check, so callers make sure there is none.
void Aapt(const std::vector<std::string>& args, const fs::path& output) {
  const Capture run = RunCommandCapture(ToolCommand{"aapt", args}, std::chrono::seconds(60));
  if (run.start != StartResult::Started || !fs::exists(output)) throw std::runtime_error("aapt failed: " + run.text);
}

// The framework, once per folder: a resource package with id 0x01 ("-x") named android.
std::string Framework(const fs::path& folder) {
  const fs::path apk = folder / "framework.apk";
  // An existing framework is reused as it is, so a change to kFrameworkAttrs takes effect only in
  // a folder without framework.apk.
  if (fs::exists(apk)) return apk.string();
  std::string attrs = "<resources>\n";
  for (const auto& attr : kFrameworkAttrs) {
    attrs += std::string("  <attr name=\"") + attr[0] + "\" format=\"reference|string|integer\"/>\n";
    // The public line pins the id aapt would otherwise assign itself: "label" becomes 0x01010001.
    attrs += std::string("  <public type=\"attr\" name=\"") + attr[0] + "\" id=\"" + attr[1] + "\"/>\n";
  }
  attrs += "</resources>\n";
  Write(folder / "framework/res/values/attrs.xml", attrs);
  Write(folder / "framework/AndroidManifest.xml",
        "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"android\"/>\n");
  Aapt({"package", "-f", "-x", "-M", (folder / "framework/AndroidManifest.xml").string(), "-S",
        (folder / "framework/res").string(), "-F", apk.string()},
       apk);
  return apk.string();
}

// The leading space lets results be joined directly: minSdkVersion with "24" gives `
// android:minSdkVersion="24"`, and an empty value adds nothing.
std::string Attribute(const char* name, const std::string& value) {
  return value.empty() ? std::string() : std::string(" android:") + name + "=\"" + value + "\"";
}

}  // namespace

std::string BuildAaptApk(const std::string& folderName, const std::string& name, const AaptFixture& fixture) {
  const fs::path folder(folderName);
  const std::string framework = Framework(folder);
  const fs::path sources = folder / name;
  // Files of an earlier fixture with the same name would otherwise be packaged too.
  fs::remove_all(sources);
  std::string application;
  for (const auto& [qualifier, label] : fixture.labels) {
    Write(sources / "res" / (qualifier.empty() ? "values" : "values-" + qualifier) / "strings.xml",
          "<resources><string name=\"app_name\">" + label + "</string></resources>\n");
  }
  if (!fixture.labels.empty()) application += Attribute("label", "@string/app_name");
  for (const std::string& density : fixture.iconDensities) {
    Write(sources / "res" / ("drawable-" + density) / "icon.png", kPng);
    if (fixture.adaptiveIcon) {
      Write(sources / "res" / ("drawable-" + density) / "fg.png", kPng);
      Write(sources / "res" / ("mipmap-" + density) / "launcher.png", kPng);
    }
  }
  // The launcher XML and the PNGs beside it share one resource name, so @mipmap/launcher has a
  // value for each density and one for anydpi-v26. The adaptive icon wins over the plain one in
  // the manifest.
  if (fixture.adaptiveIcon) {
    Write(sources / "res/values/colors.xml", "<resources><color name=\"bg\">#FF3DDC84</color></resources>\n");
    Write(sources / "res/mipmap-anydpi-v26/launcher.xml",
          "<adaptive-icon xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
          "  <background android:drawable=\"@color/bg\"/>\n"
          "  <foreground android:drawable=\"@drawable/fg\"/>\n"
          "</adaptive-icon>\n");
    application += Attribute("icon", "@mipmap/launcher");
  } else if (!fixture.iconDensities.empty()) {
    application += Attribute("icon", "@drawable/icon");
  }
  std::string manifest = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                         "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"" +
                         fixture.package + "\"" + Attribute("versionCode", fixture.versionCode) +
                         Attribute("versionName", fixture.versionName) + ">\n";
  if (!fixture.minSdk.empty() || !fixture.targetSdk.empty()) {
    manifest += "  <uses-sdk" + Attribute("minSdkVersion", fixture.minSdk) +
                Attribute("targetSdkVersion", fixture.targetSdk) + "/>\n";
  }
  for (const std::string& permission : fixture.permissions) {
    manifest += "  <uses-permission android:name=\"" + permission + "\"/>\n";
  }
  manifest += "  <application" + application + "/>\n</manifest>\n";
  Write(sources / "AndroidManifest.xml", manifest);

  const fs::path apk = folder / (name + ".apk");
  // Aapt takes an existing file as success, so the previous APK must go first.
  fs::remove(apk);
  std::vector<std::string> args = {"package", "-f", "-M", (sources / "AndroidManifest.xml").string(),
                                   "-I", framework, "-F", apk.string()};
  // A fixture with no labels and no icons has written no res folder to pass.
  if (fs::exists(sources / "res")) args.insert(args.end(), {"-S", (sources / "res").string()});
  // The literal is split because a hex escape takes every hex digit that follows, and the E of ELF
  // is one.
  if (!fixture.libraries.empty()) {
    // The trailing folder's files go in under their paths inside it.
    for (const std::string& library : fixture.libraries) Write(sources / "raw" / library, "\x7f" "ELF");
    args.push_back((sources / "raw").string());
  }
  Aapt(args, apk);
  return apk.string();
}

}  // namespace droplet::test
