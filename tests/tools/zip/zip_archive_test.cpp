/*
 * Drives the zip reader with archives that BuildZip makes in memory and a temporary folder holds
 * on disk. Sound archives must list and extract to exactly the bytes they were built from. Damaged
 * or hostile ones must fail with a particular ZipError, either in ListZip, when the records alone
 * give them away, or in ExtractZipEntry, when only the unpacked data does. ZipIndex and
 * CheckZipUnpack work on lists of entries and are tested without an archive.
 */
#include "tools/zip/zip_archive.h"
#include "tools/zip/zip_texts.h"
#include "tools/zip/zip_unpack_check.h"
#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"
#include "tests/tools/zip/zip_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace droplet {
namespace {

using test::BuildZip;
using test::ZipBuildEntry;

// The fixed seed gives the same bytes in every run, and a shorter result is the beginning of a
// longer one. Deflate can hardly shrink such data, so the compressed size stays close to the size
// asked for.
std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Looks at one level only and in no particular order, which is enough for asking whether anything
// at all was left behind.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) names.push_back(item.path().filename().string());
  return names;
}

// Lists the archive and extracts every file entry; the names and bytes must be exactly the built ones.
void ExpectRoundTrip(const std::string& archive, const std::vector<ZipBuildEntry>& built, const char* label) {
  const ZipListing listing = ListZip(archive);
  // A failed ASSERT leaves this helper but not the test that called it, so the remaining cases
  // still run.
  ASSERT_TRUE(listing.ok) << label << ": " << zip_texts::ErrorText(listing.error);
  ASSERT_EQ(listing.entries.size(), built.size()) << label;
  test::TempDir out;
  for (std::size_t i = 0; i < built.size(); ++i) {
    const ZipEntry& entry = listing.entries[i];
    EXPECT_EQ(entry.name, built[i].name) << label;
    EXPECT_EQ(entry.size, built[i].data.size()) << label;
    if (entry.IsDirectory()) continue;
    // Numbered targets keep entry names out of the path: "splits/x.apk" needs no subfolder, and
    // two names can never collide.
    const std::string target = out.Path() + "/" + std::to_string(i);
    const ZipExtractResult result = ExtractZipEntry(archive, entry, target);
    ASSERT_TRUE(result.ok) << label << " " << entry.name << ": " << zip_texts::ErrorText(result.error);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing hundreds of thousands of raw
    // bytes.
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
  // The sizes are chosen for the paths they take. The 300000 equal letters shrink to very little,
  // while 700000 bytes of noise stay large even when deflated, so input and output each get a turn
  // at being the long side. The empty deflated file still has a stream to read, though it yields
  // no bytes.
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
  // Also the source of the cut archives. Its end record takes 22 bytes and its directory 2 * 46
  // bytes of fixed headers plus names of 8 and 9 bytes, 109 in all. Keeping the last 22 + 2 * 46 =
  // 114 bytes therefore saves the whole end record but loses the first 17 bytes of the directory,
  // along with all the file data.
  const std::string good = BuildZip({{"base.apk", Noise(5000)}, {"split.apk", "split"}});
  // Deflate reaches about a thousand to one at best, and 20 MiB of zeros come close to that.
  const std::string zeros(20u << 20, '\0');
  // Four names for one stream of 4 GiB each, 16 GiB in all: each entry alone is within the limits.
  const ZipBuildEntry quarter{"part1.bin", Noise(4300000), true, true, 0, 4ull << 30};
  // Index 0 means the first entry of the archive, so the entry with the real data has to be built
  // before these. ZIP64 is needed because 4 GiB is one more than 32 bits can hold.
  auto sharing = [&](const char* name) { return ZipBuildEntry{.name = name, .zip64 = true, .declaredSize = 4ull << 30, .dataOf = 0}; };
  // Stored, 4 bytes, recorded as 14: its data reaches 10 bytes into whatever follows it.
  auto overlong = [](const char* name) {
    // Both sizes in the central directory say 14, so they agree with each other as a stored
    // entry's must. That leaves the overlap as the reason for refusal rather than SizeMismatch.
    return ZipBuildEntry{.name = name, .data = "aaaa", .deflate = false, .declaredSize = 14, .declaredCompressedSize = 14};
  };
  struct Case {
    const char* label;
    std::string bytes;
    ZipError error;
    ZipLimits limits = {};
  };
  // Each archive has one defect, so that the error names the check that caught it. The order of
  // the built entries matters in the last two rows: the overlong entry stands first to run into a
  // local header, and last to run into the central directory.
  const std::vector<Case> cases = {
      {"not a zip", "just some text, no archive here", ZipError::NotZip},
      {"cut in half", good.substr(0, good.size() / 2), ZipError::NotZip},
      {"end record kept, entries cut away", good.substr(good.size() - 22 - 2 * 46), ZipError::Truncated},
      {"climbs out with ..", BuildZip({{"../evil.apk", "x"}}), ZipError::UnsafeName},
      {"climbs out deeper", BuildZip({{"splits/../../evil.apk", "x"}}), ZipError::UnsafeName},
      {"climbs out with backslashes", BuildZip({{"splits\\..\\..\\evil.apk", "x"}}), ZipError::UnsafeName},
      {"absolute", BuildZip({{"/tmp/evil.apk", "x"}}), ZipError::UnsafeName},
      {"drive letter", BuildZip({{"C:\\evil.apk", "x"}}), ZipError::UnsafeName},
      {"huge declared size", BuildZip({{"big.apk", "x", true, true, 0, 100ull << 30}}), ZipError::TooLarge},
      {"inflates a thousandfold", BuildZip({{"zeros.bin", zeros}}), ZipError::TooLarge},
      {"encrypted", BuildZip({{"base.apk", "x", false, false, 1}}), ZipError::Encrypted},
      {"stored with two sizes", BuildZip({{"base.apk", "four", false, false, 0, 9}}), ZipError::SizeMismatch},
      {"more entries than allowed", BuildZip({{"a.apk", "a"}, {"b.apk", "b"}, {"c.apk", "c"}}), ZipError::TooManyEntries,
       {.maxEntries = 2}},
      {"more entries than allowed, ZIP64 count", BuildZip({{"a.apk", "a"}, {"b.apk", "b"}}, {.zip64End = true}),
       ZipError::TooManyEntries, {.maxEntries = 1}},
      {"four entries on one 4 GiB stream",
       BuildZip({quarter, sharing("part2.bin"), sharing("part3.bin"), sharing("part4.bin")}), ZipError::Overlapping},
      {"two names, one local header", BuildZip({{"a.apk", "shared"}, {.name = "b.apk", .data = "shared", .dataOf = 0}}),
       ZipError::Overlapping},
      {"data that runs over the next local header", BuildZip({overlong("a.apk"), {"b.apk", "b"}}), ZipError::Overlapping},
      {"data that runs into the central directory", BuildZip({{"a.apk", "a"}, overlong("b.apk")}), ZipError::Overlapping},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const ZipListing listing = ListZip(dir.WriteFile("bad.zip", c.bytes), c.limits);
    EXPECT_FALSE(listing.ok) << c.label;
    EXPECT_EQ(listing.error, c.error) << c.label << ": " << zip_texts::ErrorText(listing.error);
  }
  EXPECT_EQ(ListZip(dir.Path() + "/missing.zip").error, ZipError::CannotOpen);
  // The other side of the limit: two entries pass where two are allowed, while the table has three
  // refused.
  EXPECT_TRUE(ListZip(dir.WriteFile("good.zip", good), {.maxEntries = 2}).ok) << "as many entries as allowed";
}

TEST(ZipArchiveTest, TheIndexFindsEntriesByExactName) {
  std::vector<ZipEntry> entries;
  // All entries go in before the index is built, because Find answers with addresses inside this
  // vector and growing it could move them.
  for (const char* name : {"splits/b.apk", "a.apk", "c.apk", "a.apk", "splits/"}) entries.push_back({.name = name});
  const ZipIndex index(entries);
  EXPECT_EQ(index.Find("splits/b.apk"), &entries[0]);
  EXPECT_EQ(index.Find("a.apk"), &entries[1]) << "the first of two entries of one name";
  EXPECT_EQ(index.Find("c.apk"), &entries[2]);
  EXPECT_EQ(index.Find("splits/"), &entries[4]);
  // Near misses: a shorter name, a longer one, another case, a folder without its slash, and a
  // name that sorts after all the others.
  for (const char* missing : {"", "a.ap", "a.apk2", "A.apk", "splits", "z.apk"}) EXPECT_EQ(index.Find(missing), nullptr) << missing;
  EXPECT_EQ(ZipIndex({}).Find("a.apk"), nullptr);
}

TEST(ZipUnpackCheckTest, RefusesWhatOutgrowsTheArchiveOrTheDisk) {
  constexpr std::uint64_t kMiB = 1u << 20;
  struct Case {
    const char* label;
    std::vector<std::uint64_t> sizes;
    std::uint64_t archiveSize;
    std::optional<std::uint64_t> freeSpace;
    ZipUnpackLimit limit;
    std::uint64_t allowed;  // when refused
    const char* says;       // when refused
  };
  // The largest 64-bit value, so adding two of them overflows. The total must still count as too
  // large.
  const std::uint64_t huge = ~std::uint64_t{0};
  // Two ceilings apply. The archive allows 100 times its size plus 64 MiB, so 1 MiB allows 164
  // MiB. The disk allows its free space less 128 MiB, so 600 MiB free allows 472 MiB, and 100 MiB
  // free allows 0 instead of wrapping below zero. A total equal to a ceiling passes. In the
  // message the total is rounded up: 164 MiB and one byte reads as 165, so it never looks equal to
  // the limit it broke.
  const std::vector<Case> cases = {
      {"nothing to unpack", {}, 0, 0, ZipUnpackLimit::None, 0, ""},
      {"a small bundle within the floor", {40 * kMiB, 20 * kMiB}, 100, 10000 * kMiB, ZipUnpackLimit::None, 0, ""},
      {"exactly the ratio and the floor", {164 * kMiB}, kMiB, 10000 * kMiB, ZipUnpackLimit::None, 0, ""},
      {"one byte beyond the ratio", {164 * kMiB, 1}, kMiB, 10000 * kMiB, ZipUnpackLimit::ArchiveRatio, 164 * kMiB,
       "要解压的文件合计约 165 MiB，超过了按压缩包大小允许的上限（约 164 MiB：压缩包大小的 100 倍另加 64 MiB）"},
      {"sizes that would wrap around", {huge, huge}, 10 * kMiB, std::nullopt, ZipUnpackLimit::ArchiveRatio,
       1064 * kMiB, "压缩包大小的 100 倍"},
      {"more than the disk has, less the margin", {500 * kMiB}, 100 * kMiB, 600 * kMiB, ZipUnpackLimit::FreeSpace,
       472 * kMiB, "要解压的文件合计约 500 MiB，超过了临时文件夹所在磁盘的可用空间（约 472 MiB，已留出 128 MiB 余量）"},
      {"a disk fuller than the margin", {1}, 100, 100 * kMiB, ZipUnpackLimit::FreeSpace, 0, "可用空间（约 0 MiB"},
      {"exactly the room there is", {472 * kMiB}, 100 * kMiB, 600 * kMiB, ZipUnpackLimit::None, 0, ""},
      {"free space unknown: the ratio alone", {500 * kMiB}, 100 * kMiB, std::nullopt, ZipUnpackLimit::None, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<ZipEntry> entries;
    for (std::uint64_t size : c.sizes) entries.push_back({.name = "x", .size = size});
    // Pointers are taken in a second loop, once the vector has stopped growing; taken during the
    // first, they could dangle.
    std::vector<const ZipEntry*> chosen;
    for (const ZipEntry& entry : entries) chosen.push_back(&entry);
    const ZipUnpackCheck check = CheckZipUnpack(chosen, c.archiveSize, c.freeSpace);
    EXPECT_EQ(check.limit, c.limit) << c.label;
    const std::string text = zip_texts::UnpackText(check);
    if (c.limit == ZipUnpackLimit::None) {
      EXPECT_EQ(text, "") << c.label;
      continue;
    }
    EXPECT_EQ(check.allowed, c.allowed) << c.label;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.label << ": " << text;
  }
}

TEST(ZipArchiveTest, EntriesThatLieFailToExtractAndLeaveNothing) {
  const std::string data = Noise(4000) + std::string(4000, 'z');
  struct Case {
    const char* label;
    ZipBuildEntry entry;
    ZipError error;
  };
  // The data is 4000 + 4000 = 8000 bytes long. Declared sizes of 100 and 0 are passed while
  // inflating, and 8001 is never reached. The size rows are deflated because a stored entry with
  // two different sizes is refused at listing already.
  const std::vector<Case> cases = {
      {"inflates past its size", {"a.apk", data, true, false, 0, 100}, ZipError::SizeMismatch},
      {"inflates past its size of nothing", {"a.apk", data, true, false, 0, 0}, ZipError::SizeMismatch},
      {"inflates short of its size", {"a.apk", data, true, false, 0, data.size() + 1}, ZipError::SizeMismatch},
      {"wrong CRC", {"a.apk", data, true, false, 0, std::nullopt, 0x1234}, ZipError::CrcMismatch},
      {"wrong CRC, stored", {"a.apk", data, false, false, 0, std::nullopt, 0x1234}, ZipError::CrcMismatch},
  };
  test::TempDir dir;
  test::TempDir out;
  for (const Case& c : cases) {
    const std::string archive = dir.WriteFile("lies.zip", BuildZip({c.entry}));
    const ZipListing listing = ListZip(archive);
    // Listing has to succeed here, since the records look consistent until the data is read.
    ASSERT_TRUE(listing.ok) << c.label << ": " << zip_texts::ErrorText(listing.error);
    const ZipExtractResult result = ExtractZipEntry(archive, listing.entries[0], out.Path() + "/a.apk");
    EXPECT_FALSE(result.ok) << c.label;
    EXPECT_EQ(result.error, c.error) << c.label;
    // Neither the target nor a partly written file may remain. The folder serves all the cases, so
    // a leftover would show up in the later ones too.
    EXPECT_TRUE(FilesIn(out.Path()).empty()) << c.label;
  }
}

}  // namespace
}  // namespace droplet
