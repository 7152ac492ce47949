#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_texts.h"
#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"
#include "tests/tools/zip/zip_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace droplet {
namespace {

using test::BuildZip;
using test::ZipBuildEntry;

std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename().string());
  return names;
}

// Lists the archive and extracts every file entry; the names and bytes must be exactly the built ones.
void ExpectRoundTrip(const std::string& archive, const std::vector<ZipBuildEntry>& built, const char* label) {
  const ZipListing listing = ListZip(archive);
  ASSERT_TRUE(listing.ok) << label << ": " << listing.error;
  ASSERT_EQ(listing.entries.size(), built.size()) << label;
  test::TempDir out;
  for (std::size_t i = 0; i < built.size(); ++i) {
    const ZipEntry& entry = listing.entries[i];
    EXPECT_EQ(entry.name, built[i].name) << label;
    EXPECT_EQ(entry.size, built[i].data.size()) << label;
    if (entry.IsDirectory()) continue;
    const std::string target = out.Path() + "/" + std::to_string(i);
    const ZipExtractResult result = ExtractZipEntry(archive, entry, target);
    ASSERT_TRUE(result.ok) << label << " " << entry.name << ": " << result.error;
    EXPECT_TRUE(test::ReadWholeFile(target) == built[i].data) << label << " " << entry.name;
  }
}

TEST(ZipArchiveTest, GoodArchivesListAndExtractExactly) {
  struct Case {
    const char* label;
    std::vector<ZipBuildEntry> entries;
    test::ZipBuildOptions options;
  };
  const std::string text(300000, 'a');
  const std::vector<Case> cases = {
      {"empty archive", {}, {}},
      {"stored and deflated",
       {{"base.apk", "stored bytes", false}, {"splits/config.arm64_v8a.apk", "deflated bytes"}, {"empty.txt", "", true}},
       {}},
      {"larger than one read, compressible and not",
       {{"text.bin", text + Noise(10), true}, {"noise.bin", Noise(700000), true}, {"raw.bin", Noise(600000), false}},
       {}},
      {"ZIP64 sizes, offsets and end record",
       {{"a.apk", "first", true, true}, {"b.apk", Noise(1000), false, true}},
       {.zip64End = true}},
      {"a folder entry and a comment", {{"splits/", "", false}, {"splits/x.apk", "x"}}, {.comment = "made by a test"}},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const std::string archive = dir.WriteFile("good.zip", BuildZip(c.entries, c.options));
    ExpectRoundTrip(archive, c.entries, c.label);
  }
}

TEST(ZipArchiveTest, BadArchivesAreRefusedWithAReason) {
  const std::string good = BuildZip({{"base.apk", Noise(5000)}, {"split.apk", "split"}});
  const std::string zeros(20u << 20, '\0');
  struct Case {
    const char* label;
    std::string bytes;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"not a zip", "just some text, no archive here", zip_texts::kNotZip},
      {"cut in half", good.substr(0, good.size() / 2), zip_texts::kNotZip},
      {"end record kept, entries cut away", good.substr(good.size() - 22 - 2 * 46), zip_texts::kTruncated},
      {"climbs out with ..", BuildZip({{"../evil.apk", "x"}}), zip_texts::kUnsafeName},
      {"climbs out deeper", BuildZip({{"splits/../../evil.apk", "x"}}), zip_texts::kUnsafeName},
      {"climbs out with backslashes", BuildZip({{"splits\\..\\..\\evil.apk", "x"}}), zip_texts::kUnsafeName},
      {"absolute", BuildZip({{"/tmp/evil.apk", "x"}}), zip_texts::kUnsafeName},
      {"drive letter", BuildZip({{"C:\\evil.apk", "x"}}), zip_texts::kUnsafeName},
      {"huge declared size", BuildZip({{"big.apk", "x", true, true, 0, 100ull << 30}}), zip_texts::kTooLarge},
      {"inflates a thousandfold", BuildZip({{"zeros.bin", zeros}}), zip_texts::kTooLarge},
      {"encrypted", BuildZip({{"base.apk", "x", false, false, 1}}), zip_texts::kEncrypted},
      {"stored with two sizes", BuildZip({{"base.apk", "four", false, false, 0, 9}}), zip_texts::kSizeMismatch},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const ZipListing listing = ListZip(dir.WriteFile("bad.zip", c.bytes));
    EXPECT_FALSE(listing.ok) << c.label;
    EXPECT_EQ(listing.error, c.error) << c.label;
  }
  EXPECT_EQ(ListZip(dir.Path() + "/missing.zip").error, zip_texts::kCannotOpen);
}

TEST(ZipArchiveTest, EntriesThatLieFailToExtractAndLeaveNothing) {
  const std::string data = Noise(4000) + std::string(4000, 'z');
  struct Case {
    const char* label;
    ZipBuildEntry entry;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"inflates past its size", {"a.apk", data, true, false, 0, 100}, zip_texts::kSizeMismatch},
      {"inflates short of its size", {"a.apk", data, true, false, 0, data.size() + 1}, zip_texts::kSizeMismatch},
      {"wrong CRC", {"a.apk", data, true, false, 0, std::nullopt, 0x1234}, zip_texts::kCrcMismatch},
      {"wrong CRC, stored", {"a.apk", data, false, false, 0, std::nullopt, 0x1234}, zip_texts::kCrcMismatch},
  };
  test::TempDir dir;
  test::TempDir out;
  for (const Case& c : cases) {
    const std::string archive = dir.WriteFile("lies.zip", BuildZip({c.entry}));
    const ZipListing listing = ListZip(archive);
    ASSERT_TRUE(listing.ok) << c.label << ": " << listing.error;
    const ZipExtractResult result = ExtractZipEntry(archive, listing.entries[0], out.Path() + "/a.apk");
    EXPECT_FALSE(result.ok) << c.label;
    EXPECT_EQ(result.error, c.error) << c.label;
    EXPECT_TRUE(FilesIn(out.Path()).empty()) << c.label;
  }
}

}  // namespace
}  // namespace droplet
