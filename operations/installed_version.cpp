/*
 * Finds which version of a package a device has and tells what installing an APK would do to it.
 * The output of InstalledPackageCommand goes to ParseInstalledVersion, and StepOver compares the
 * result with the APK's badging. Only version codes are compared; names are just shown. A code
 * that cannot be read gives an empty result.
 */
#include "operations/installed_version.h"

#include <charconv>

namespace droplet {
namespace {

// Reads the digits at the start and ignores what follows: "30 minSdk=21" gives 30. No digits, a
// negative number or an overflow gives nothing.
std::optional<long long> NumberAt(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value < 0) return std::nullopt;
  return value;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line;
}

std::string Shown(const std::string& name, long long code) {
  return (name.empty() ? std::string("版本号") : name) + "（" + std::to_string(code) + "）";
}

}  // namespace

ToolCommand InstalledPackageCommand(const std::string& serial, const std::string& package) {
  // Thrown before the name can become part of a command for the device's shell.
  if (!IsAndroidPackageName(package)) throw InvalidPackageName(package);
  return {"adb", {"-s", serial, "shell", "dumpsys", "package", package}, {1}};
}

std::optional<InstalledVersion> ParseInstalledVersion(std::string_view dumpsys, std::string_view package) {
  // The closing bracket makes the match exact: "com.a" does not find "com.a.b".
  const std::string heading = "Package [" + std::string(package) + "] (";
  bool inSection = false;
  std::optional<InstalledVersion> found;
  for (std::size_t at = 0; at < dumpsys.size();) {
    const std::size_t end = std::min(dumpsys.find('\n', at), dumpsys.size());
    const std::string_view raw = dumpsys.substr(at, end - at);
    at = end + 1;
    const std::string_view line = Trimmed(raw);
    if (line.starts_with("Package [")) {
      if (inSection) break;  // the next package, or this one's hidden system copy
      inSection = line.starts_with(heading);
      continue;
    }
    if (!inSection) continue;
    // Tests the untrimmed line, since trimming removes the indent that marks a line as part of the
    // section.
    if (!raw.empty() && raw.front() != ' ') break;  // the section of packages has ended
    if (line.starts_with("versionCode=")) {
      const std::optional<long long> code = NumberAt(line.substr(12));
      if (!code) return std::nullopt;
      if (!found) found = InstalledVersion{};
      found->versionCode = *code;
    } else if (line.starts_with("versionName=") && found) {
      found->versionName = std::string(line.substr(12));
      // Cleared so that Shown puts its general word in place of the name.
      if (found->versionName == "null") found->versionName.clear();
    }
  }
  return found;
}

VersionStep StepOver(const InstalledVersion& installed, const ApkBadging& apk) {
  const std::optional<long long> code = NumberAt(apk.versionCode);
  // Without a readable code in the APK there is nothing to compare, and the default step is
  // returned.
  if (!code) return {};
  if (*code > installed.versionCode) {
    return {VersionStep::Kind::Upgrade,
            "将升级：" + Shown(installed.versionName, installed.versionCode) + "→ " + Shown(apk.versionName, *code)};
  }
  if (*code == installed.versionCode) return {VersionStep::Kind::Same, "将重新安装相同版本"};
  return {VersionStep::Kind::Downgrade, "设备上已安装更高版本 " + Shown(installed.versionName, installed.versionCode) +
                                            "，要安装的是较低的 " + Shown(apk.versionName, *code) + "。"};
}

}  // namespace droplet
