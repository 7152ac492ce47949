#pragma once
// The file kinds of app bundles (.apks, .xapk, .apkm), which the desktop's MIME database does not
// know: Droplet describes them in a shared-mime-info package of its own, so that they open with it
// as .apk files do.
#include <string>
#include <string_view>

namespace droplet {

struct BundleMimeType {
  std::string_view type;
  std::string_view extension;  // with its dot
  std::string_view comment;
  std::string_view commentZh;  // zh_CN
};

inline constexpr BundleMimeType kBundleMimeTypes[] = {
    {"application/x-apks", ".apks", "Android app bundle set (APKS)", "安卓应用安装包（APKS）"},
    {"application/x-xapk", ".xapk", "Android app package with data (XAPK)", "安卓应用安装包（XAPK）"},
    {"application/x-apkm", ".apkm", "Android app bundle (APKM)", "安卓应用安装包（APKM）"},
};

// The package's file name below $XDG_DATA_HOME/mime/packages (or /usr/share/mime/packages).
inline constexpr std::string_view kMimePackageFileName = "droplet-bundles.xml";

// The shared-mime-info XML that defines every bundle type: each a zip, found by its extension.
std::string BundleMimePackageXml();

// ".apks、.xapk、.apkm"
std::string BundleExtensionList();

}  // namespace droplet
