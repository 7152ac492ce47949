#pragma once
// What Droplet knows of an APK once it has read it. Texts are UTF-8, as the APK holds them; the
// window's edge converts them into the program's code page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace droplet {

struct ApkImage {
  std::string path;  // the entry's name, "res/mipmap-xxhdpi-v4/ic_launcher.png"; empty for none
  std::string png;   // its bytes
};

struct ApkIcon {
  bool adaptive = false;
  ApkImage image;       // a plain icon: the PNG of the density that suits the screen best
  ApkImage foreground;  // an adaptive icon: its layers, each where it is a PNG
  ApkImage background;
  // An adaptive icon whose background is a colour and no PNG: that colour, 0xAARRGGBB.
  std::optional<std::uint32_t> backgroundColour;
};

struct ApkFacts {
  std::string package;
  std::uint32_t versionCode = 0;
  std::string versionName;
  int minSdk = 0;     // 0 when the manifest does not say
  int targetSdk = 0;  // 0 when the manifest does not say (Android then takes the minimum)
  std::string label;  // zh-CN, else zh, else the default; empty when the APK has none
  std::vector<std::string> permissions;  // as requested, in the manifest's order
  std::vector<std::string> abis;         // from the lib/ABI/ entries, in the archive's order
  std::optional<ApkIcon> icon;           // none when the APK has none, or only a vector one
};

}  // namespace droplet
