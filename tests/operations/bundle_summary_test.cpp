// What a bundle's summary says of its kind, its APKs and the devices they fit.
#include "operations/bundle_summary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace droplet {
namespace {

BundleLayout Splits(BundleKind kind, const std::vector<SplitApk>& splits) {
  BundleLayout layout;
  layout.ok = true;
  layout.kind = kind;
  layout.baseEntry = splits.front().entry;
  layout.splits = splits;
  return layout;
}

TEST(BundleSummary, SaysTheKindTheApksAndWhichFitTheDeviceOrEveryDevice) {
  const BundleLayout apks = Splits(BundleKind::Apks, {{"splits/base-master.apk", "base", ""},
                                                      {"splits/base-arm64_v8a.apk", "base", "arm64_v8a"},
                                                      {"splits/base-x86_64.apk", "base", "x86_64"},
                                                      {"splits/base-xxhdpi.apk", "base", "xxhdpi"},
                                                      {"splits/base-hdpi.apk", "base", "hdpi"},
                                                      {"splits/base-zh.apk", "base", "zh"}});
  BundleLayout xapk = Splits(BundleKind::Xapk, {{"com.a.apk", "base", ""}, {"config.arm64_v8a.apk", "base", "arm64_v8a"}});
  xapk.obbs = {{"main.obb", "/sdcard/Android/obb/com.a/main.obb"}};
  BundleLayout standalones;
  standalones.ok = true;
  standalones.kind = BundleKind::Apks;
  standalones.standalones = {"standalones/standalone-armeabi_v7a_hdpi.apk", "standalones/standalone-x86_64.apk"};
  struct Case {
    const char* label;
    BundleLayout layout;
    std::optional<DeviceTraits> device;
    std::string summary;
    std::vector<std::string> abis;
  } cases[] = {
      {"every device: the splits by their traits", apks, std::nullopt,
       "安装包：.apks 捆绑包，含 6 个拆分 APK\n"
       "适合任何设备：splits/base-master.apk、splits/base-zh.apk\n"
       "按处理器选装（只装适合设备的一个）：arm64-v8a：splits/base-arm64_v8a.apk；x86_64：splits/base-x86_64.apk\n"
       "按屏幕密度选装（只装最接近设备的一个）：xxhdpi：splits/base-xxhdpi.apk；hdpi：splits/base-hdpi.apk",
       {"arm64-v8a", "x86_64"}},
      {"the chosen device", apks, DeviceTraits{{"x86_64", "x86"}, 480},
       "安装包：.apks 捆绑包，含 6 个拆分 APK\n"
       "适合所选设备的 APK（4 个）：splits/base-master.apk、splits/base-x86_64.apk、splits/base-xxhdpi.apk、splits/base-zh.apk",
       {"arm64-v8a", "x86_64"}},
      {"a device that none fits", apks, DeviceTraits{{"armeabi_v7a"}, 0},
       "安装包：.apks 捆绑包，含 6 个拆分 APK\n适合所选设备的 APK：无。"
       "安装包里没有适合此设备处理器（armeabi_v7a）的拆分 APK，请下载适合此设备的版本。",
       {"arm64-v8a", "x86_64"}},
      {"an xapk with its data files", xapk, std::nullopt,
       "安装包：.xapk 捆绑包，含 2 个拆分 APK，另有 1 个数据文件（OBB）\n适合任何设备：com.a.apk\n"
       "按处理器选装（只装适合设备的一个）：arm64-v8a：config.arm64_v8a.apk",
       {"arm64-v8a"}},
      {"standalone APKs, their ABIs from their names", standalones, std::nullopt,
       "安装包：.apks 捆绑包，含 2 个完整 APK，安装时只装适合设备的一个："
       "standalones/standalone-armeabi_v7a_hdpi.apk、standalones/standalone-x86_64.apk",
       {"armeabi-v7a", "x86_64"}},
      {"the standalone that fits", standalones, DeviceTraits{{"x86_64"}, 0},
       "安装包：.apks 捆绑包，含 2 个完整 APK，安装时只装适合设备的一个："
       "standalones/standalone-armeabi_v7a_hdpi.apk、standalones/standalone-x86_64.apk\n"
       "适合所选设备的 APK（1 个）：standalones/standalone-x86_64.apk",
       {"armeabi-v7a", "x86_64"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BundleSummary(c.layout, c.device, CodePage::Utf8), c.summary) << c.label;
    EXPECT_EQ(BundleAbis(c.layout, {}), c.abis) << c.label;
  }
  // The base APK's own ABIs first, each ABI once.
  EXPECT_EQ(BundleAbis(apks, {"x86_64", "x86"}), (std::vector<std::string>{"x86_64", "x86", "arm64-v8a"}));
}

}  // namespace
}  // namespace droplet
