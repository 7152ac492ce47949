// ReadApkFacts over archives built in memory: the facts of an aapt2-like APK, each kind of icon,
// and the error of each kind of broken file.
#include "apk/apk_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include "apk/apk_texts.h"
#include "tests/apk/res_builder.h"
#include "tests/support/fake_tools.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/zip/zip_archive.h"

namespace droplet {
namespace {

using test::AndroidAttr;
using test::AndroidString;
using test::Ref;
using test::ResId;
using test::Str;
using test::TableBuilder;
using test::XmlBuilder;
using test::ZipBuildEntry;

// The framework's ids of android:icon, android:roundIcon and android:drawable.
constexpr std::uint32_t kIcon = 0x01010002, kRoundIcon = 0x0101052c, kDrawable = 0x01010199;
// The density value that stands for "anydpi" in a resource configuration.
constexpr std::uint16_t kAny = 0xFFFE;

// The PNG signature and a tag, not a picture that decodes. The tag differs from file to file, so
// comparing the bytes shows which entry was really read.
std::string Png(const std::string& tag) { return "\x89PNG\r\n\x1a\n" + tag; }

// aapt2's way: framework attributes found only by their ids.
std::string ManifestXml(std::vector<test::XmlAttr> application, bool withSdk = true) {
  // The package is a literal but the version name is a reference to string 1, so it can be read
  // only with a resource table that has that entry. The caller's attributes go on the application
  // element, which is where the label and the icons are looked for.
  XmlBuilder xml(true, true);
  xml.Namespace("android", std::string(kAndroidNamespace))
      .Start("manifest", {test::PlainString("package", "org.example.app"),
                          AndroidAttr("versionCode", 0x0101021b, test::Int(1234567)),
                          AndroidAttr("versionName", 0x0101021c, Ref(ResId(test::kStringType, 1)))});
  if (withSdk) {
    xml.Start("uses-sdk", {AndroidAttr("minSdkVersion", 0x0101020c, test::Int(24)),
                           AndroidAttr("targetSdkVersion", 0x01010270, test::Int(34))})
        .End();
  }
  xml.Start("uses-permission", {AndroidString("name", 0x01010003, "android.permission.INTERNET")})
      .End()
      .Start("uses-permission", {AndroidString("name", 0x01010003, "android.permission.CAMERA")})
      .End()
      .Start("application", std::move(application))
      .Start("activity", {AndroidString("name", 0x01010003, ".Main")})
      .End()
      .End()
      .End();
  return xml.Bytes();
}

std::string AdaptiveXml(ResValue foreground, ResValue background) {
  // Each layer is whatever value the caller gives: a reference to a drawable, or a colour written
  // straight into the attribute.
  return XmlBuilder(false, true)
      .Namespace("android", std::string(kAndroidNamespace))
      .Start("adaptive-icon")
      .Start("background", {AndroidAttr("drawable", kDrawable, background)})
      .End()
      .Start("foreground", {AndroidAttr("drawable", kDrawable, foreground)})
      .End()
      .End()
      .Bytes();
}

// Resource ids of the test APKs' table.
const std::uint32_t kLabelId = ResId(test::kStringType, 0), kVersionNameId = ResId(test::kStringType, 1);
// The second argument is a position in the value lists that StandardFiles gives to Type. Inserting
// a value into one of those lists shifts the meaning of every id after it.
const std::uint32_t kPlainIcon = ResId(test::kMipmapType, 0), kAdaptiveIcon = ResId(test::kMipmapType, 1),
                    kVectorOnly = ResId(test::kMipmapType, 2), kRound = ResId(test::kMipmapType, 3),
                    kVectorAdaptive = ResId(test::kMipmapType, 4);
const std::uint32_t kForeground = ResId(test::kDrawableType, 0), kVector = ResId(test::kDrawableType, 1);

// The table's bytes are kept beside the entries because a test of the size limit needs their exact
// length.
struct Files {
  std::string table;
  std::vector<ZipBuildEntry> entries;
};

Files StandardFiles() {
  TableBuilder t;
  // Holds a slot open where a configuration has no value for that entry, so that the entries after
  // it keep their positions.
  const ResValue none{};
  const auto s = [&](const std::string& text) { return Str(t.String(text)); };
  // The default configuration. Its third string is there only as the target of the zh-CN alias
  // below.
  t.Type({test::kStringType, {}, {s("Example"), s("2.5.1"), s(test::Utf8(u8"示例（中国）"))}});
  t.Type({test::kStringType, {"zh"}, {s(test::Utf8(u8"示例"))}});
  // The zh-CN label is a reference to string 2, which has no zh or zh-CN text of its own. Reading
  // it takes two steps: choose this configuration for string 0, then follow the reference into the
  // default one and arrive at the label with "中国" in it.
  t.Type({test::kStringType, {"zh", "CN"}, {Ref(ResId(test::kStringType, 2))}});  // an alias
  // Decoys: a reader that took the wrong language would return one of these for the label, the
  // version name or the alias's target.
  t.Type({test::kStringType, {"fr"}, {s("Exemple"), s("leurre"), s("Exemple (Chine)")}});
  // mipmap 0: PNGs; 1: adaptive with a PNG foreground and a colour background, PNGs beside it;
  // 2: a vector only; 3: a round PNG; 4: adaptive with vector layers, PNGs beside it.
  for (const std::uint16_t density : {160, 320, 480, 640}) {
    const std::string d = std::to_string(density);
    // Slot 2 stays empty at each of the four densities, so the vector-only icon has no PNG to fall
    // back on.
    t.Type({test::kMipmapType, {"", "", density},
            {s("res/mipmap-" + d + "/icon.png"), s("res/mipmap-" + d + "/adaptive.png"), none,
             s("res/mipmap-" + d + "/round.png"), s("res/mipmap-" + d + "/va.png")}});
  }
  // Slots 0 and 3 stay empty, so the plain and the round icon exist as PNGs alone. Slot 2 names a
  // vector directly, while slots 1 and 4 name adaptive icons whose layers are looked up in turn.
  t.Type({test::kMipmapType, {"", "", kAny, 26},
          {none, s("res/mipmap-anydpi-v26/adaptive.xml"), s("res/drawable/vector.xml"), none,
           s("res/mipmap-anydpi-v26/va.xml")}});
  // The foreground exists at 480 and 160 only, and the vector drawable in slot 1 of the
  // unqualified configuration has no PNG at any density.
  t.Type({test::kDrawableType, {"", "", 480}, {s("res/drawable-480/fg.png")}});
  t.Type({test::kDrawableType, {"", "", 160}, {s("res/drawable-160/fg.png")}});
  t.Type({test::kDrawableType, {}, {none, s("res/drawable/vector.xml")}});

  Files files;
  files.table = t.Bytes();
  // The table must stay first: the test of broken files takes it as entries[0]. Among the
  // libraries, arm64-v8a comes twice and must be reported once, while "libs/armeabi/libz.so" and
  // "lib/README" must give no ABI.
  files.entries = {
      {"resources.arsc", files.table, false},
      {"res/mipmap-anydpi-v26/adaptive.xml", AdaptiveXml(Ref(kForeground), {ResValue::FirstColor, 0xFF00FF00})},
      {"res/mipmap-anydpi-v26/va.xml", AdaptiveXml(Ref(kVector), Ref(kVector))},
      {"res/drawable/vector.xml", XmlBuilder().Start("vector").End().Bytes()},
      {"res/drawable-480/fg.png", Png("fg480"), false},
      {"res/drawable-160/fg.png", Png("fg160"), false},
      {"lib/arm64-v8a/libx.so", "ELF"},
      {"lib/x86_64/libx.so", "ELF"},
      {"lib/arm64-v8a/liby.so", "ELF"},
      {"libs/armeabi/libz.so", "ELF"},
      {"lib/README", "not an ABI"},
  };
  // The paths must match the strings put in the table above. Each PNG carries its own path as its
  // tag, so "res/mipmap-480/icon.png" can be told from the same icon at 320.
  for (const std::uint16_t density : {160, 320, 480, 640}) {
    for (const char* name : {"icon", "adaptive", "round", "va"}) {
      const std::string path = "res/mipmap-" + std::to_string(density) + "/" + name + ".png";
      files.entries.push_back({path, Png(path), false});
    }
  }
  return files;
}

// The end record and the central directory (all that follows the directory's start), and each named
// entry's local header (its fixed 30 bytes: the name in it is skipped) and data.
std::uint64_t NeededBytes(const std::string& apk, const std::vector<std::string>& names) {
  // The expected count comes from the archive's own listing rather than from fixed numbers, so it
  // holds when the fixtures change size.
  const ZipListing listing = ListZipDirectory(apk);
  const ZipIndex index(listing.entries);
  std::uint64_t needed = listing.archiveSize - listing.directoryOffset;
  for (const std::string& name : names) {
    const ZipEntry* entry = index.Find(name);
    // ASSERT macros cannot be used in a function that returns a value, so a missing name is
    // recorded as a failure and adds nothing to the sum.
    if (!entry) ADD_FAILURE() << name;
    // The compressed size counts, since that is what lies in the file and has to be read.
    needed += entry ? 30 + entry->compressedSize : 0;
  }
  return needed;
}

std::string WriteApk(const test::TempDir& dir, const std::string& manifest, std::vector<ZipBuildEntry> entries,
                     const std::string& name = "app.apk") {
  // The list is the function's own copy, so the caller's entries can serve for several APKs
  // without gathering manifests.
  entries.insert(entries.begin(), ZipBuildEntry{"AndroidManifest.xml", manifest});
  return dir.WriteFile(name, test::BuildZip(entries));
}

TEST(ApkReaderTest, ReadsTheFactsOfAnAapt2StyleApk) {
  test::TempDir dir;
  const Files files = StandardFiles();
  const std::string apk = WriteApk(
      dir, ManifestXml({AndroidAttr("label", 0x01010001, Ref(kLabelId)), AndroidAttr("icon", kIcon, Ref(kPlainIcon))}),
      files.entries);
  const ApkReadResult read = ReadApkFacts(apk);
  ASSERT_EQ(read.error, ApkError::None) << ApkErrorText(read.error);
  const ApkFacts& facts = read.facts;
  EXPECT_EQ(facts.package, "org.example.app");
  EXPECT_EQ(facts.versionCode, 1234567u);
  EXPECT_EQ(facts.versionName, "2.5.1");
  EXPECT_EQ(facts.minSdk, 24);
  EXPECT_EQ(facts.targetSdk, 34);
  EXPECT_EQ(facts.label, test::Utf8(u8"示例（中国）"));  // zh-CN, through its alias
  // In the manifest's order.
  EXPECT_EQ(facts.permissions, (std::vector<std::string>{"android.permission.INTERNET", "android.permission.CAMERA"}));
  EXPECT_EQ(facts.abis, (std::vector<std::string>{"arm64-v8a", "x86_64"}));
  ASSERT_TRUE(facts.icon);
  EXPECT_FALSE(facts.icon->adaptive);
  // No options are passed, so this is the choice at the reader's default screen density.
  EXPECT_EQ(facts.icon->image.path, "res/mipmap-480/icon.png");
  EXPECT_EQ(facts.icon->image.png, Png("res/mipmap-480/icon.png"));
  // Only what the facts need: the end record and the central directory, then the manifest, the
  // table and one icon, each from its local header on; not the libraries, nor the other PNGs.
  EXPECT_EQ(read.bytesRead, NeededBytes(apk, {"AndroidManifest.xml", "resources.arsc", "res/mipmap-480/icon.png"}));
}

TEST(ApkReaderTest, ReadsNoLocalHeaderButThoseOfTheEntriesItReads) {
  test::TempDir dir;
  const Files files = StandardFiles();
  std::vector<ZipBuildEntry> entries = files.entries;
  // Put in by hand rather than by WriteApk, because the finished archive's bytes are altered
  // before the file under test is written.
  entries.insert(entries.begin(), ZipBuildEntry{"AndroidManifest.xml", ManifestXml({AndroidAttr("icon", kIcon, Ref(kPlainIcon))})});
  std::string zip = test::BuildZip(entries);
  const std::set<std::string> read = {"AndroidManifest.xml", "resources.arsc", "res/mipmap-480/icon.png"};
  // Every other entry's local header loses its signature: reading one of them would fail.
  const ZipListing listing = ListZip(dir.WriteFile("whole.apk", zip));
  // The offsets used below come from this listing, so the archive has to be whole when it is
  // taken.
  ASSERT_TRUE(listing.ok);
  for (const ZipEntry& entry : listing.entries) {
    // Overwrites the "P" that begins the header's signature. One byte changes in place, so sizes
    // and offsets, and with them the central directory, still hold.
    if (!read.count(entry.name)) zip[static_cast<std::size_t>(entry.localHeaderOffset)] = 'X';
  }
  const std::string apk = dir.WriteFile("app.apk", zip);
  const ApkReadResult facts = ReadApkFacts(apk);
  ASSERT_EQ(facts.error, ApkError::None) << ApkErrorText(facts.error);
  ASSERT_TRUE(facts.facts.icon);
  EXPECT_EQ(facts.facts.icon->image.path, "res/mipmap-480/icon.png");
  EXPECT_EQ(facts.facts.abis, (std::vector<std::string>{"arm64-v8a", "x86_64"}));  // from the directory alone
  // The same set of names decides which headers were spared and how many bytes may be read, so a
  // read beyond them shows up here as well.
  EXPECT_EQ(facts.bytesRead, NeededBytes(apk, {read.begin(), read.end()}));
}

TEST(ApkReaderTest, ChoosesTheIconByDensityAdaptiveLayersFallbacksAndVectors) {
  // An expected path that is empty means the reader must leave that picture empty too. With both
  // the image and the foreground empty, no icon at all is expected.
  struct Case {
    const char* label;
    std::vector<test::XmlAttr> application;
    std::uint16_t density;
    bool adaptive;
    const char* image;       // a plain icon's path; "" for none
    const char* foreground;  // an adaptive icon's layers
    const char* background;
  };
  // The screen of 400 lies 80 from both 320 and 480, and the denser picture is expected. An
  // adaptive icon whose layers are vectors gives its PNG instead: at 320 that is va.png of the
  // same density, reported as not adaptive. When the icon has nothing but a vector, the round icon
  // is tried before giving up, and an id that the table lacks means no icon rather than an error.
  const std::vector<Case> cases = {
      {"plain, mdpi screen", {AndroidAttr("icon", kIcon, Ref(kPlainIcon))}, 160, false, "res/mipmap-160/icon.png", "", ""},
      {"plain, between densities", {AndroidAttr("icon", kIcon, Ref(kPlainIcon))}, 400, false, "res/mipmap-480/icon.png", "", ""},
      {"adaptive: its PNG foreground, a colour background",
       {AndroidAttr("icon", kIcon, Ref(kAdaptiveIcon))}, 480, true, "", "res/drawable-480/fg.png", ""},
      {"adaptive on an mdpi screen", {AndroidAttr("icon", kIcon, Ref(kAdaptiveIcon))}, 160, true, "",
       "res/drawable-160/fg.png", ""},
      {"adaptive with vector layers: the PNG of another density",
       {AndroidAttr("icon", kIcon, Ref(kVectorAdaptive))}, 320, false, "res/mipmap-320/va.png", "", ""},
      {"only a vector: the round icon",
       {AndroidAttr("icon", kIcon, Ref(kVectorOnly)), AndroidAttr("roundIcon", kRoundIcon, Ref(kRound))}, 640, false,
       "res/mipmap-640/round.png", "", ""},
      {"only a vector", {AndroidAttr("icon", kIcon, Ref(kVectorOnly))}, 480, false, "", "", ""},
      {"no icon", {}, 480, false, "", "", ""},
      {"an icon id with no entry", {AndroidAttr("icon", kIcon, Ref(ResId(test::kMipmapType, 99)))}, 480, false, "", "", ""},
  };
  test::TempDir dir;
  const Files files = StandardFiles();
  for (const Case& c : cases) {
    const std::string apk = WriteApk(dir, ManifestXml(c.application), files.entries);
    ApkReadOptions options;
    options.screenDensity = c.density;
    const ApkReadResult read = ReadApkFacts(apk, options);
    ASSERT_EQ(read.error, ApkError::None) << c.label;
    // Looks at the first character of each path, which is the terminating zero when the string is
    // empty.
    const bool none = !*c.image && !*c.foreground;
    ASSERT_EQ(read.facts.icon.has_value(), !none) << c.label;
    // Without this, the optional would be dereferenced while empty.
    if (none) continue;
    const ApkIcon& icon = *read.facts.icon;
    EXPECT_EQ(icon.adaptive, c.adaptive) << c.label;
    EXPECT_EQ(icon.image.path, c.image) << c.label;
    EXPECT_EQ(icon.foreground.path, c.foreground) << c.label;
    EXPECT_EQ(icon.background.path, c.background) << c.label;
    if (*c.image) {
      EXPECT_EQ(icon.image.png, Png(c.image)) << c.label;
    }
    if (*c.foreground) {
      // Covers just the two densities at which the foreground is stored. An adaptive case for
      // another screen density needs this mapping extended.
      EXPECT_EQ(icon.foreground.png, Png(c.density == 480 ? "fg480" : "fg160")) << c.label;
    }
    // The adaptive icon's background is a colour of its own: the window fills the icon with it.
    EXPECT_EQ(icon.backgroundColour, c.adaptive ? std::optional<std::uint32_t>(0xFF00FF00u) : std::nullopt) << c.label;
  }
}

// The archive holds a manifest and nothing else. A missing table is no error: the literal label is
// read as it stands, and what would need the table comes back empty.
TEST(ApkReaderTest, LiteralsNeedNoResourceTable) {
  test::TempDir dir;
  const std::string apk = WriteApk(dir, ManifestXml({AndroidString("label", 0x01010001, test::Utf8(u8"Literal 标签"))}, false), {});
  const ApkReadResult read = ReadApkFacts(apk);
  ASSERT_EQ(read.error, ApkError::None);
  EXPECT_EQ(read.facts.label, test::Utf8(u8"Literal 标签"));
  EXPECT_EQ(read.facts.versionName, "");  // a reference with no table to follow it into
  // uses-sdk was left out of this manifest, and 0 is how the facts say so.
  EXPECT_EQ(read.facts.minSdk, 0);
  EXPECT_FALSE(read.facts.icon);
}

TEST(ApkReaderTest, EachBrokenFileHasItsError) {
  test::TempDir dir;
  const Files files = StandardFiles();
  const std::string good = ManifestXml({AndroidAttr("label", 0x01010001, Ref(kLabelId))});
  TableBuilder loop;
  // String 0 refers to string 1 and string 1 back to string 0, so following the label never
  // arrives at a text.
  loop.Type({test::kStringType, {}, {Ref(kVersionNameId), Ref(kLabelId)}});
  const std::uint32_t kIconA = ResId(test::kMipmapType, 0), kIconB = ResId(test::kMipmapType, 1);
  TableBuilder iconLoop;
  // The same circle between two icons. The manifest that uses it has no label, so the loop is met
  // on the way to the icon.
  iconLoop.Type({test::kMipmapType, {}, {Ref(kIconB), Ref(kIconA)}});
  const std::string loopingIcon = ManifestXml({AndroidAttr("icon", kIcon, Ref(kIconA))});
  ZipBuildEntry lyingCrc{"AndroidManifest.xml", good};
  // The data itself is good; just the recorded checksum differs from it.
  lyingCrc.declaredCrc = 0x12345678;
  ZipBuildEntry overrun{"AndroidManifest.xml", good};  // inflates past its recorded size
  // One byte short here and one byte over below: the smallest differences that the reader has to
  // notice on either side.
  overrun.declaredSize = good.size() - 1;
  ZipBuildEntry shortfall{"AndroidManifest.xml", good};  // ends before its recorded size
  shortfall.declaredSize = good.size() + 1;
  std::string noLocalHeader = test::BuildZip({{"AndroidManifest.xml", good}});
  // The manifest is the archive's only entry, so its local header begins at byte 0. The central
  // directory is untouched, so the entry is still found and the error comes from reading it.
  noLocalHeader[0] = 'X';  // the manifest's local header, read only when the manifest is
  ZipBuildEntry intoDirectory{"AndroidManifest.xml", good};
  // With a single entry, the directory follows straight after the manifest's data, so a length
  // this much too great reaches into it.
  intoDirectory.declaredCompressedSize = good.size() + 1000;
  ApkReadOptions tight;
  tight.limits.maxManifestSize = 100;
  ApkReadOptions tightTable;
  // One byte less than the table has, so the limit is tried right at its edge.
  tightTable.limits.maxResourcesSize = files.table.size() - 1;
  struct Case {
    const char* label;
    std::string path;
    ApkError expected;
    ApkReadOptions options;
  };
  // All these files are written while the list is built, before the first is read. Each therefore
  // needs a name of its own, or a later one would take an earlier one's place.
  const std::vector<Case> cases = {
      {"no such file", dir.Path() + "/missing.apk", ApkError::CannotOpen, {}},
      {"not a zip", dir.WriteFile("text.apk", std::string(5000, 'x')), ApkError::NotZip, {}},
      {"no manifest", dir.WriteFile("empty.apk", test::BuildZip({{"classes.dex", "dex"}})), ApkError::NoManifest, {}},
      {"a text manifest", WriteApk(dir, "<manifest package=\"a\"/>", {}, "text-manifest.apk"), ApkError::BadManifest, {}},
      {"a manifest with no package", WriteApk(dir, XmlBuilder().Start("manifest").End().Bytes(), {}, "nopkg.apk"),
       ApkError::BadManifest, {}},
      {"another root", WriteApk(dir, XmlBuilder().Start("vector").End().Bytes(), {}, "vector.apk"),
       ApkError::BadManifest, {}},
      {"a manifest whose CRC-32 lies", dir.WriteFile("crc.apk", test::BuildZip({lyingCrc})), ApkError::BadEntry, {}},
      {"a manifest that inflates past its size", dir.WriteFile("overrun.apk", test::BuildZip({overrun})),
       ApkError::BadEntry, {}},
      {"a manifest that ends before its size", dir.WriteFile("shortfall.apk", test::BuildZip({shortfall})),
       ApkError::BadEntry, {}},
      {"a manifest whose local header is not one", dir.WriteFile("local.apk", noLocalHeader), ApkError::BadEntry, {}},
      {"a manifest whose data runs into the directory", dir.WriteFile("into.apk", test::BuildZip({intoDirectory})),
       ApkError::BadEntry, {}},
      {"a manifest beyond the limit", WriteApk(dir, good, {}, "big.apk"), ApkError::TooLarge, tight},
      {"a resource table beyond the limit", WriteApk(dir, good, {files.entries[0]}, "big-table.apk"),
       ApkError::TooLarge, tightTable},
      {"a broken resource table", WriteApk(dir, good, {{"resources.arsc", "garbage"}}, "arsc.apk"),
       ApkError::BadResources, {}},
      {"a label whose reference loops", WriteApk(dir, good, {{"resources.arsc", loop.Bytes()}}, "loop.apk"),
       ApkError::BadResources, {}},
      {"an icon whose reference loops",
       WriteApk(dir, loopingIcon, {{"resources.arsc", iconLoop.Bytes()}}, "icon-loop.apk"), ApkError::BadResources, {}},
  };
  for (const Case& c : cases) {
    const ApkReadResult read = ReadApkFacts(c.path, c.options);
    EXPECT_EQ(read.error, c.expected) << c.label;
    // Holds also where the manifest was good and the table failed afterwards: a failed read must
    // hand out no half-filled facts.
    EXPECT_TRUE(read.facts.package.empty()) << c.label;
  }
}

TEST(ApkReaderTest, EveryErrorHasItsOwnChineseSentence) {
  std::set<std::string> seen;
  EXPECT_STREQ(ApkErrorText(ApkError::None), "");
  // Listed by hand, so an error added to ApkError is checked only once it is added here too.
  for (const ApkError error : {ApkError::CannotOpen, ApkError::NotZip, ApkError::NoManifest, ApkError::BadManifest,
                               ApkError::BadResources, ApkError::BadEntry, ApkError::TooLarge}) {
    const std::string text = ApkErrorText(error);
    EXPECT_NE(text.find("，"), std::string::npos) << text;
    // The full stop takes several bytes, so its length is measured rather than counted as one
    // character.
    EXPECT_EQ(text.substr(text.size() - std::strlen("。")), "。") << text;
    // insert reports false for a text already in the set, which is how two errors sharing a
    // sentence are caught.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
}

}  // namespace
}  // namespace droplet
