/*
 * Holds the Chinese sentences that tell the user why a bundle is refused; the reading and choosing
 * code copies them into its error fields. Fixed sentences are constants, while the functions build
 * theirs on each call from values of the bundle or the device.
 */
#pragma once
// The bundle reader's messages for the user, in one place.
#include <string>
#include <vector>

#include "tools/bundle/bundle_limits.h"
#include "tools/string_rules.h"

namespace droplet::bundle_texts {

inline constexpr const char* kNoApkInside = "压缩包里没有 APK 文件，无法安装，请确认选择的是应用的安装包。";
inline constexpr const char* kNoBase = "安装包里找不到基础 APK（base），无法安装，请重新下载完整的安装包。";
inline constexpr const char* kBadManifest = "安装包的 manifest.json 无法读取或内容不完整，请重新下载。";
inline constexpr const char* kManifestWithoutBase =
    "安装包的 manifest.json 在 split_apks 里没有列出基础 APK（base），无法确定安装的是哪个应用，已拒绝安装，请重新下载完整的安装包。";
inline constexpr const char* kManifestWithTwoBases =
    "安装包的 manifest.json 在 split_apks 里列出了不止一个基础 APK（base），无法确定安装的是哪个应用，已拒绝安装，请重新下载安装包。";
inline constexpr const char* kObbWithoutPackage =
    "安装包的 manifest.json 没有给出有效的包名（package_name），无法确定数据文件（OBB）该放到哪里，已拒绝安装，请重新下载安装包。";
inline constexpr const char* kEncryptedApkm = "这个 .apkm 文件已加密，无法安装，请下载未加密的版本，或改用 .apk、.apks、.xapk 文件。";
// Built from the limit itself, so the number shown follows kMaxBundleEntries when that changes.
// This makes it a std::string set up at program start, unlike the constants around it.
inline const std::string kTooManyFiles = "安装包里的文件过多（超过 " + std::to_string(kMaxBundleEntries) +
                                        " 个），不可能是正常的安装包，已拒绝，请确认安装包的来源。";
inline constexpr const char* kNoStandaloneFits = "安装包里没有适合此设备处理器的 APK，请下载适合此设备的版本。";

// `path` and `package` as a message shows them (ShownName).
inline std::string ObbPathRefused(const std::string& path, const std::string& package) {
  return "安装包的 manifest.json 要把数据文件放到“" + path + "”，这不在应用自己的数据文件夹 Android/obb/" + package +
         "/ 中，已拒绝安装，请确认安装包的来源。";
}

// ChooseSplits passes the device's ABIs here in the underscore spelling of DeviceTraits.
inline std::string NoSplitForAbi(const std::vector<std::string>& abis) {
  return "安装包里没有适合此设备处理器（" + JoinedList(abis) + "）的拆分 APK，请下载适合此设备的版本。";
}

}  // namespace droplet::bundle_texts
