/*
 * Tests the path from an archive's entry names to the APKs to install: the bundle kind comes from
 * the file name or the content, ReadBundleLayout sorts the entries (with the manifest's text for
 * an XAPK), and ChooseBundleApks picks those that fit a device's ABIs and density. The tests build
 * archives from names alone and compare the chosen lists in order, since the base must come first.
 * Refusals are compared with the exact texts of bundle_texts. The JSON parser that reads manifests
 * is tested at the end.
 */
#include "tools/bundle/bundle_layout.h"
#include "tools/bundle/bundle_texts.h"
#include "tools/bundle/json_value.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

// Only the name is set and the other fields keep their defaults, so no archive has to exist on
// disk.
std::vector<ZipEntry> Entries(const std::vector<std::string>& names) {
  std::vector<ZipEntry> entries;
  for (const std::string& name : names) entries.push_back({.name = name});
  return entries;
}

TEST(BundleKindTest, ByNameInAnyCaseAndByContent) {
  EXPECT_EQ(BundleKindFromName("a/b/App.APK"), BundleKind::Apk);
  EXPECT_EQ(BundleKindFromName("x.Apks"), BundleKind::Apks);
  EXPECT_EQ(BundleKindFromName("x.XAPK"), BundleKind::Xapk);
  EXPECT_EQ(BundleKindFromName("x.apkm"), BundleKind::Apkm);
  EXPECT_EQ(BundleKindFromName("x.Zip"), BundleKind::ZipOfApks);
  // Only the ending of the last path component counts: neither an ".apk" before another extension
  // nor one in a folder's name makes an APK.
  EXPECT_EQ(BundleKindFromName("x.apk.txt"), BundleKind::Unknown);
  EXPECT_EQ(BundleKindFromName("dir.apk/file"), BundleKind::Unknown);

  struct Case {
    const char* label;
    std::vector<std::string> names;
    BundleKind kind;
  };
  // Telltale entries outrank the APKs beside them: AndroidManifest.xml makes the archive an APK
  // although it holds lib/x.apk, and manifest.json or info.json make it an XAPK or APKM rather
  // than a plain zip of APKs. The entry "apk/" is a folder, so it offers nothing to install.
  const std::vector<Case> cases = {
      {"bundletool splits", {"toc.pb", "splits/base-master.apk", "splits/base-xxhdpi.apk"}, BundleKind::Apks},
      {"bundletool standalones", {"standalones/standalone-x86.apk"}, BundleKind::Apks},
      {"xapk", {"com.a.apk", "manifest.json", "icon.png"}, BundleKind::Xapk},
      {"apkm", {"info.json", "base.apk", "split_config.en.apk"}, BundleKind::Apkm},
      {"zip of APKs", {"readme.txt", "app/one.apk", "two.APK"}, BundleKind::ZipOfApks},
      {"an APK itself", {"AndroidManifest.xml", "classes.dex", "lib/x.apk"}, BundleKind::Apk},
      {"nothing to install", {"readme.txt", "apk/"}, BundleKind::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(BundleKindOfContent(Entries(c.names)), c.kind) << c.label;
}

TEST(DeviceTraitsTest, FromProperties) {
  // The device writes ABIs with hyphens but split names use underscores, so "arm64-v8a" must
  // become "arm64_v8a" to be comparable. The order is kept because it is the device's order of
  // preference, and blanks and line ends around the values are dropped.
  const DeviceTraits traits = ParseDeviceTraits(" arm64-v8a,armeabi-v7a,armeabi\r\n", "440\n");
  EXPECT_EQ(traits.abis, (std::vector<std::string>{"arm64_v8a", "armeabi_v7a", "armeabi"}));
  EXPECT_EQ(traits.density, 440);
  // A density that is not a number becomes 0, which the choice of splits treats as unknown.
  EXPECT_EQ(ParseDeviceTraits("", "dense").density, 0);
  EXPECT_TRUE(ParseDeviceTraits("", "").abis.empty());
}

TEST(SplitChoiceTest, FitsTheDevice) {
  // The two modules offer different ABIs on purpose: base has no x86_64 split and feature has no
  // arm64_v8a split. toc.pb stands last so that a case below can leave it out with end() - 1.
  const std::vector<std::string> apks = {
      "splits/base-master.apk", "splits/base-arm64_v8a.apk", "splits/base-armeabi_v7a.apk", "splits/base-x86.apk",
      "splits/base-hdpi.apk",   "splits/base-xhdpi.apk",     "splits/base-xxhdpi.apk",      "splits/base-en.apk",
      "splits/base-zh.apk",     "splits/feature-master.apk", "splits/feature-x86_64.apk",   "splits/feature-armeabi_v7a.apk",
      "toc.pb"};
  const BundleLayout layout = ReadBundleLayout(BundleKind::Apks, Entries(apks), "", CodePage::Utf8);
  ASSERT_TRUE(layout.ok) << layout.error;
  EXPECT_EQ(layout.baseEntry, "splits/base-master.apk");

  struct Case {
    const char* label;
    DeviceTraits device;
    std::vector<std::string> chosen;  // empty: refused
  };
  // With hdpi at 240, xhdpi at 320 and xxhdpi at 480, a 440 dpi screen is 40 from xxhdpi and 120
  // from xhdpi; 400 is 80 from both, so the higher wins; 100 is below all and takes hdpi. Each
  // module takes the first ABI of the device that it has a split for: on the arm64 phone base gets
  // arm64_v8a, while feature falls back to armeabi_v7a. Language splits are all kept.
  const std::vector<Case> cases = {
      {"arm64 phone at 440 dpi: the preferred ABI per module, the nearest bucket, every language",
       {{"arm64_v8a", "armeabi_v7a"}, 440},
       {"splits/base-master.apk", "splits/base-arm64_v8a.apk", "splits/base-xxhdpi.apk", "splits/base-en.apk",
        "splits/base-zh.apk", "splits/feature-master.apk", "splits/feature-armeabi_v7a.apk"}},
      {"a tie between buckets takes the higher one; x86_64 device",
       {{"x86_64", "x86"}, 400},
       {"splits/base-master.apk", "splits/base-x86.apk", "splits/base-xxhdpi.apk", "splits/base-en.apk",
        "splits/base-zh.apk", "splits/feature-master.apk", "splits/feature-x86_64.apk"}},
      {"low density below every bucket", {{"armeabi_v7a"}, 100},
       {"splits/base-master.apk", "splits/base-armeabi_v7a.apk", "splits/base-hdpi.apk", "splits/base-en.apk",
        "splits/base-zh.apk", "splits/feature-master.apk", "splits/feature-armeabi_v7a.apk"}},
      {"nothing known: everything", {{}, 0}, {apks.begin(), apks.end() - 1}},
      {"no split for a MIPS device", {{"mips"}, 320}, {}},
  };
  for (const Case& c : cases) {
    const SplitChoice choice = ChooseBundleApks(layout, c.device);
    if (c.chosen.empty()) {
      EXPECT_FALSE(choice.ok) << c.label;
      // The one refused case is the MIPS device, so the expected text can name its ABI directly.
      EXPECT_EQ(choice.error, bundle_texts::NoSplitForAbi({"mips"})) << c.label;
    } else {
      EXPECT_TRUE(choice.ok) << c.label << ": " << choice.error;
      // The comparison covers order as well: the base first, the others as in the archive.
      EXPECT_EQ(choice.entries, c.chosen) << c.label;
    }
  }
}

TEST(SplitChoiceTest, ApkmAndZipOfApksPutTheBaseFirst) {
  // At 480 dpi the app's own xxhdpi split fits exactly and its mdpi split is dropped. The
  // feature's mdpi split stays, because density is chosen per module and that module has no other.
  const DeviceTraits phone{{"arm64_v8a"}, 480};
  const BundleLayout apkm = ReadBundleLayout(
      BundleKind::Apkm,
      Entries({"info.json", "split_config.arm64_v8a.apk", "base.apk", "split_config.x86.apk", "split_config.mdpi.apk",
               "split_config.xxhdpi.apk", "split_config.fr.apk", "split_feature.apk", "split_feature.config.mdpi.apk"}),
      "", CodePage::Utf8);
  ASSERT_TRUE(apkm.ok) << apkm.error;
  EXPECT_EQ(ChooseBundleApks(apkm, phone).entries,
            (std::vector<std::string>{"base.apk", "split_config.arm64_v8a.apk", "split_config.xxhdpi.apk",
                                      "split_config.fr.apk", "split_feature.apk", "split_feature.config.mdpi.apk"}));

  // The language split comes first in the archive, so taking the first entry as the base would
  // fail here.
  const BundleLayout zip = ReadBundleLayout(BundleKind::ZipOfApks, Entries({"split_config.en.apk", "app.apk"}), "", CodePage::Utf8);
  ASSERT_TRUE(zip.ok) << zip.error;
  EXPECT_EQ(zip.baseEntry, "app.apk");
  EXPECT_EQ(ChooseBundleApks(zip, phone).entries, (std::vector<std::string>{"app.apk", "split_config.en.apk"}));

  // An archive with only a configuration split has APKs but no base; one without any APK gets a
  // different message.
  EXPECT_EQ(ReadBundleLayout(BundleKind::Apkm, Entries({"split_config.en.apk"}), "", CodePage::Utf8).error, bundle_texts::kNoBase);
  EXPECT_EQ(ReadBundleLayout(BundleKind::ZipOfApks, Entries({"a.txt"}), "", CodePage::Utf8).error, bundle_texts::kNoApkInside);
}

TEST(SplitChoiceTest, StandalonesTakeTheBestFit) {
  // A standalone is a whole app for one ABI and density, so exactly one is chosen rather than a
  // set of splits.
  const BundleLayout layout = ReadBundleLayout(
      BundleKind::Apks,
      Entries({"toc.pb", "standalones/standalone-armeabi_v7a_hdpi.apk", "standalones/standalone-x86_64_xxhdpi.apk",
               "standalones/standalone-x86_hdpi.apk", "standalones/standalone-x86_xxhdpi.apk"}),
      "", CodePage::Utf8);
  ASSERT_TRUE(layout.ok) << layout.error;
  // The ABI outranks the density: x86_64 is preferred, so its xxhdpi file wins although the x86
  // file is an exact match for 240 dpi.
  EXPECT_EQ(ChooseBundleApks(layout, {{"x86_64", "x86"}, 240}).entries,
            (std::vector<std::string>{"standalones/standalone-x86_64_xxhdpi.apk"}));
  // Within one ABI the nearest density wins: 440 is 40 from xxhdpi (480) but 200 from hdpi (240).
  EXPECT_EQ(ChooseBundleApks(layout, {{"x86"}, 440}).entries,
            (std::vector<std::string>{"standalones/standalone-x86_xxhdpi.apk"}));
  // The armeabi_v7a file matches the density, but the device does not list that ABI, so it is
  // refused.
  EXPECT_EQ(ChooseBundleApks(layout, {{"arm64_v8a"}, 240}).error, bundle_texts::kNoStandaloneFits);
}

TEST(XapkTest, ManifestGivesSplitsAndObbFiles) {
  const std::vector<ZipEntry> entries =
      Entries({"manifest.json", "com.example.game.apk", "config.arm64_v8a.apk", "config.x86.apk", "config.zh.apk",
               "Android/obb/com.example.game/main.7.com.example.game.obb"});
  const std::string manifest = R"({
    "xapk_version": 2, "package_name": "com.example.game", "version_code": "7", "name": "\u6e38\u620f",
    "split_apks": [{"file": "config.arm64_v8a.apk", "id": "config.arm64_v8a"}, {"file": "com.example.game.apk", "id": "base"},
                   {"file": "config.x86.apk", "id": "config.x86"}, {"file": "config.zh.apk", "id": "config.zh"}],
    "expansions": [{"file": "Android/obb/com.example.game/main.7.com.example.game.obb",
                    "install_location": "EXTERNAL_STORAGE",
                    "install_path": "Android/obb/com.example.game/main.7.com.example.game.obb"}]})";
  const BundleLayout layout = ReadBundleLayout(BundleKind::Xapk, entries, manifest, CodePage::Utf8);
  ASSERT_TRUE(layout.ok) << layout.error;
  EXPECT_EQ(layout.packageName, "com.example.game");
  // The base moves to the front, the x86 split is dropped for an arm64 device, and the language
  // split stays.
  EXPECT_EQ(ChooseBundleApks(layout, {{"arm64_v8a"}, 480}).entries,
            (std::vector<std::string>{"com.example.game.apk", "config.arm64_v8a.apk", "config.zh.apk"}));
  ASSERT_EQ(layout.obbs.size(), 1u);
  // The device path is the manifest's install_path below /sdcard/.
  EXPECT_EQ(layout.obbs[0].devicePath, "/sdcard/Android/obb/com.example.game/main.7.com.example.game.obb");

  // The entries stay those of the valid archive, so each refusal comes from the manifest alone:
  // text cut off early, a file that no entry has, and one file listed under two ids.
  const std::vector<std::pair<const char*, std::string>> bad = {
      {"not JSON", "{\"split_apks\": ["},
      {"a split the archive lacks", R"({"split_apks":[{"file":"gone.apk","id":"base"}]})"},
      {"a split listed twice",
       R"({"split_apks":[{"file":"com.example.game.apk","id":"base"},{"file":"com.example.game.apk","id":"config.zh"}]})"},
  };
  for (const auto& [label, json] : bad) {
    EXPECT_EQ(ReadBundleLayout(BundleKind::Xapk, entries, json, CodePage::Utf8).error, bundle_texts::kBadManifest) << label;
  }
}

// The base that the inspection reads (and an uninstall takes the package from) is always among the
// APKs installed on any device, or the bundle is refused.
TEST(XapkTest, TheInspectedBaseIsAlwaysInstalled) {
  const std::vector<ZipEntry> entries = Entries({"manifest.json", "com.a.apk", "config.arm64_v8a.apk", "config.x86.apk",
                                                 "other.apk", "Android/obb/com.a/main.1.com.a.obb"});
  struct Case {
    const char* label;
    std::string manifest;
    std::string base;   // empty: refused
    std::string error;  // when refused
  };
  // A split_apks list is binding: when it names no base, com.a.apk is not taken in its place
  // although the archive holds it. Without such a list the base is the package name plus ".apk" at
  // the root: "com.a" finds com.a.apk, while "com.b" finds nothing and is refused.
  const std::vector<Case> cases = {
      {"split_apks without the base, though the package's APK is in the archive",
       R"({"package_name":"com.a","split_apks":[{"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"},
           {"file":"other.apk","id":"feature"}]})",
       "", bundle_texts::kManifestWithoutBase},
      {"two different bases",
       R"({"package_name":"com.a","split_apks":[{"file":"com.a.apk","id":"base"},{"file":"other.apk","id":"base"}]})", "",
       bundle_texts::kManifestWithTwoBases},
      {"a base whose name reads like a split for another processor",
       R"({"package_name":"com.a","split_apks":[{"file":"config.x86.apk","id":"base"},
           {"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"}]})",
       "config.x86.apk", ""},
      {"the older form: the APK named after the package among others at the root", R"({"package_name":"com.a"})",
       "com.a.apk", ""},
      {"the older form with no APK named after the package", R"({"package_name":"com.b"})", "", bundle_texts::kNoBase},
  };
  // For the first device config.x86.apk would be a split for a foreign processor if its id did not
  // make it the base. The second accepts both ABIs, and the third has no known traits, so nothing
  // can be filtered by them.
  const std::vector<DeviceTraits> devices = {{{"arm64_v8a"}, 480}, {{"arm64_v8a", "x86"}, 160}, {{}, 0}};
  for (const Case& c : cases) {
    const BundleLayout layout = ReadBundleLayout(BundleKind::Xapk, entries, c.manifest, CodePage::Utf8);
    if (c.base.empty()) {
      EXPECT_FALSE(layout.ok) << c.label;
      EXPECT_EQ(layout.error, c.error) << c.label;
      // No layout exists to choose from after a refusal, so the device checks below are skipped.
      continue;
    }
    ASSERT_TRUE(layout.ok) << c.label << ": " << layout.error;
    // The entry that is inspected and the first one installed are compared with the same expected
    // name; were they to differ, the package read from one APK could be another than the package
    // installed.
    EXPECT_EQ(InspectedEntry(layout), c.base) << c.label;
    for (const DeviceTraits& device : devices) {
      const SplitChoice choice = ChooseBundleApks(layout, device);
      ASSERT_TRUE(choice.ok) << c.label << ": " << choice.error;
      EXPECT_EQ(choice.entries.front(), c.base) << c.label;
    }
  }
  // A zip of APKs whose base is named like a density split keeps it on every screen.
  const BundleLayout zip =
      ReadBundleLayout(BundleKind::ZipOfApks, Entries({"app/config.mdpi.apk", "app/config.xxhdpi.apk"}), "", CodePage::Utf8);
  ASSERT_TRUE(zip.ok) << zip.error;
  // At 480 dpi xxhdpi fits exactly and mdpi (160) would lose as a density split, but as the base
  // it is exempt from that choice.
  EXPECT_EQ(ChooseBundleApks(zip, {{}, 480}).entries,
            (std::vector<std::string>{"app/config.mdpi.apk", "app/config.xxhdpi.apk"}));
}

// OBB files go only into the folder of the bundle's own package, under a plain name; the refusal
// names the path as a message can show it.
TEST(XapkTest, ObbFilesGoOnlyIntoTheAppsOwnFolder) {
  const std::string obb = "main.1.com.a.obb";
  const std::vector<ZipEntry> entries = Entries({"manifest.json", "com.a.apk", obb});
  // The strings are pasted into the JSON without escaping, so a case can use JSON escapes or raw
  // invalid bytes in its path.
  const auto manifest = [&](const std::string& package, const std::string& path) {
    return R"({"package_name":")" + package + R"(","split_apks":[{"file":"com.a.apk","id":"base"}],
               "expansions":[{"file":")" + obb + R"(","install_path":")" + path + R"("}]})";
  };
  struct Case {
    const char* label;
    std::string package, path;  // the path as written in JSON
    std::string shown;          // as the refusal names it; empty: accepted
  };
  // One byte more than the 255 that common file systems allow for a name.
  const std::string longName(256, 'o');
  const std::vector<Case> cases = {
      {"its own folder", "com.a", "Android/obb/com.a/main.1.com.a.obb", ""},
      {"another app's folder", "com.a", "Android/obb/com.victim/main.1.com.victim.obb", "Android/obb/com.victim/main.1.com.victim.obb"},
      {"a folder whose name begins like the package's", "com.a", "Android/obb/com.ab/x.obb", "Android/obb/com.ab/x.obb"},
      {"climbing out of its folder", "com.a", "Android/obb/com.a/../com.victim/x.obb", "Android/obb/com.a/../com.victim/x.obb"},
      {"a folder inside its folder", "com.a", "Android/obb/com.a/sub/x.obb", "Android/obb/com.a/sub/x.obb"},
      {"backslashes", "com.a", R"(Android/obb/com.a/..\\com.victim\\x.obb)", R"(Android/obb/com.a/..\\com.victim\\x.obb)"},
      {"absolute", "com.a", "/sdcard/Android/obb/com.a/x.obb", "/sdcard/Android/obb/com.a/x.obb"},
      {"outside obb/", "com.a", "Download/x.obb", "Download/x.obb"},
      {"the folder itself", "com.a", "Android/obb/com.a/", "Android/obb/com.a/"},
      {"dot", "com.a", "Android/obb/com.a/.", "Android/obb/com.a/."},
      {"a line feed in the name", "com.a", R"(Android/obb/com.a/x\n\u5b89.obb)", "Android/obb/com.a/x\\n\xE5\xAE\x89.obb"},
      {"invalid UTF-8 in the name", "com.a", "Android/obb/com.a/x\xFF.obb", "Android/obb/com.a/x\\xFF.obb"},
      {"a name longer than storage takes", "com.a", "Android/obb/com.a/" + longName, "Android/obb/com.a/" + longName},
  };
  for (const Case& c : cases) {
    const BundleLayout layout = ReadBundleLayout(BundleKind::Xapk, entries, manifest(c.package, c.path), CodePage::Utf8);
    if (c.shown.empty()) {
      ASSERT_TRUE(layout.ok) << c.label << ": " << layout.error;
      ASSERT_EQ(layout.obbs.size(), 1u);
      // Holds because the accepted path contains no JSON escapes, so its written and decoded forms
      // are equal.
      EXPECT_EQ(layout.obbs[0].devicePath, "/sdcard/" + c.path) << c.label;
    } else {
      EXPECT_FALSE(layout.ok) << c.label;
      EXPECT_EQ(layout.error, bundle_texts::ObbPathRefused(c.shown, c.package)) << c.label;
    }
  }
  // Each path lies in the folder built from its own package value, so comparing the two would find
  // a match. The refusal must come from the package name itself: empty, without a dot, or
  // containing a slash that would lead to another folder.
  for (const std::string package : {"", "com", "../com.a", "com.a/x"}) {
    EXPECT_EQ(ReadBundleLayout(BundleKind::Xapk, entries, manifest(package, "Android/obb/" + package + "/x.obb"), CodePage::Utf8).error,
              bundle_texts::kObbWithoutPackage)
        << package;
  }
}

TEST(JsonTest, ValuesAndRefusals) {
  // Starts with a UTF-8 byte order mark, which the parser has to skip.
  const auto value = ParseJson("\xEF\xBB\xBF{\"a\": [1, -2.5e3, true, null, \"x\\\"\\u00e9\\ud83d\\ude00\"], \"b\": {}}");
  ASSERT_TRUE(value);
  const JsonValue* a = value->Find("a");
  // The lines below index into the items, so the test must stop here if any are absent.
  ASSERT_TRUE(a && a->items.size() == 5);
  // Numbers keep their written form, so no digits are lost to a conversion.
  EXPECT_EQ(a->items[1].text, "-2.5e3");
  EXPECT_EQ(a->items[4].text, "x\"\xC3\xA9\xF0\x9F\x98\x80");
  // In order: no value at all, an unclosed object, a missing value, a trailing comma, half of a
  // surrogate pair, text after the value, and a raw tab inside a string, which JSON allows only as
  // an escape.
  for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "\"\\ud800\"", "{} x", "\"tab\there\""}) {
    EXPECT_FALSE(ParseJson(bad)) << bad;
  }
  // The brackets balance and the text is valid JSON, so only its depth of 1000 levels can be the
  // reason for the refusal.
  EXPECT_FALSE(ParseJson(std::string(1000, '[') + std::string(1000, ']')));
}

}  // namespace
}  // namespace droplet
