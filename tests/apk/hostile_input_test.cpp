// Broken and hostile binary XML and resource tables: each is refused with an error value, within
// the parser's bounds, and never read outside its bytes (the sanitizer builds and the fuzz target
// check that part).
#include <gtest/gtest.h>

#include <functional>

#include "apk/binary_xml.h"
#include "apk/resource_choice.h"
#include "apk/resource_table.h"
#include "tests/apk/res_builder.h"

namespace droplet {
namespace {

using test::SetU32;

constexpr std::size_t kXmlPoolAt = 8;      // the string pool follows the file's header
// The table's header is four bytes longer than the XML file's, as it also holds the package count.
constexpr std::size_t kTablePoolAt = 12;

std::string GoodXml() {
  return test::XmlBuilder()
      .Namespace("android", std::string(kAndroidNamespace))
      .Start("manifest", {test::PlainString("package", "org.example.app"),
                          test::AndroidAttr("versionCode", 0x0101021b, test::Int(3))})
      .Start("application")
      .End()
      .End()
      .Bytes();
}

// Steps over two chunks by the size stored four bytes into each. Only the low 16 bits are read,
// which is enough while the sample's chunks stay below 64 KiB.
std::size_t XmlFirstNodeAt(const std::string& xml) {
  std::size_t at = kXmlPoolAt;
  for (int i = 0; i < 2; ++i) at += static_cast<unsigned char>(xml[at + 4]) | static_cast<unsigned char>(xml[at + 5]) << 8;
  return at;  // past the pool and the resource map: the start of the namespace
}

// Works on its own copy, so one good file serves all the cases, each with a single four-byte field
// changed.
std::string Patched(std::string bytes, std::size_t at, std::uint32_t value) {
  SetU32(bytes, at, value);
  return bytes;
}

// One start element after another, each inside the last, never ended.
std::string NestedXml(std::size_t depth) {
  std::string node;
  test::PutU16(node, 0x0102);
  test::PutU16(node, 16);
  // 36 bytes are the 16 of the node's header and the 20 of an element without attributes.
  test::PutU32(node, 36);
  test::PutU32(node, 1), test::PutU32(node, 0xFFFFFFFF);
  test::PutU32(node, 0xFFFFFFFF), test::PutU32(node, 0);  // no namespace, name "a"
  test::PutU16(node, 20), test::PutU16(node, 20), test::PutU16(node, 0);
  test::PutU16(node, 0), test::PutU16(node, 0), test::PutU16(node, 0);
  const std::string pool = test::StringPoolChunk({"a"}, true);
  std::string file;
  test::PutU16(file, 0x0003);
  test::PutU16(file, 8);
  // The size field has to match the real length, so that the file is judged by its nesting and not
  // by a wrong size. A million nodes take 36 MB.
  test::PutU32(file, static_cast<std::uint32_t>(8 + pool.size() + node.size() * depth));
  file += pool;
  file.reserve(file.size() + node.size() * depth);
  for (std::size_t i = 0; i < depth; ++i) file += node;
  return file;
}

// The unpatched file is parsed first: if it were already refused, every case below would pass for
// the wrong reason.
TEST(HostileInputTest, BrokenBinaryXmlIsRefused) {
  const std::string good = GoodXml();
  ASSERT_EQ(ParseBinaryXml(good).error, ApkError::None);
  // The offsets in the cases count from here. The namespace node takes 24 bytes and the next
  // node's header 16, so node + 24 + 16 is the manifest element's body, with its name at +4, the
  // start and size of its attributes at +8 and their count at +12.
  const std::size_t node = XmlFirstNodeAt(good);
  struct Case {
    const char* label;
    std::string bytes;
    ApkError expected;
  };
  // The pool stores at +20 where its strings start, counted from the pool itself.
  const std::size_t firstString =
      kXmlPoolAt + (static_cast<unsigned char>(good[kXmlPoolAt + 20]) | static_cast<unsigned char>(good[kXmlPoolAt + 21]) << 8);
  std::string cutInPool = good.substr(0, kXmlPoolAt + 20);
  // With the file's size corrected, the cut shows only in the pool, so the pool's own bounds check
  // has to find it. The extra end below gets the same correction.
  SetU32(cutInPool, 4, static_cast<std::uint32_t>(cutInPool.size()));
  std::string extraEnd = good;
  // The last 24 bytes are the node that closes the document; repeated, it closes something no
  // longer open.
  extraEnd += good.substr(good.size() - 24);
  SetU32(extraEnd, 4, static_cast<std::uint32_t>(extraEnd.size()));
  const std::vector<Case> cases = {
      {"empty", "", ApkError::BadManifest},
      {"not binary XML", "<?xml version=\"1.0\"?><manifest/>", ApkError::BadManifest},
      {"a file cut inside its string pool", cutInPool, ApkError::BadManifest},
      {"a file cut anywhere", good.substr(0, good.size() - 7), ApkError::BadManifest},
      {"a file chunk larger than the file", Patched(good, 4, static_cast<std::uint32_t>(good.size() + 64)),
       ApkError::BadManifest},
      {"a chunk of size zero", Patched(good, node + 4, 0), ApkError::BadManifest},
      {"a chunk larger than its file", Patched(good, node + 4, 0x7FFFFFF0), ApkError::BadManifest},
      {"a huge string count", Patched(good, kXmlPoolAt + 8, 0x40000000), ApkError::BadManifest},
      {"strings that start past the pool", Patched(good, kXmlPoolAt + 20, 0xFFFFFF00), ApkError::BadManifest},
      {"a string offset past the end", Patched(good, kXmlPoolAt + 28, 0x7FFFFFF0), ApkError::BadManifest},
      {"a string's length past its pool", Patched(good, firstString, 0x7FFF7FFF), ApkError::BadManifest},
      {"an element name past the pool", Patched(good, node + 24 + 16 + 4, 0x00FFFFFF), ApkError::BadManifest},
      {"a huge attribute count", Patched(good, node + 24 + 16 + 12, 0x0000FFFF), ApkError::BadManifest},
      {"attributes that start past the chunk", Patched(good, node + 24 + 16 + 8, 0x0014FFF0), ApkError::BadManifest},
      {"an end without a start", extraEnd, ApkError::BadManifest},
      {"an element never ended", NestedXml(3), ApkError::BadManifest},
      {"a million nested elements", NestedXml(1000000), ApkError::TooLarge},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBinaryXml(c.bytes).error, c.expected) << c.label;
  }
}

// Entry 0 has a default and a zh-CN value, and entry 1 refers to entry 0. The default type chunk
// comes first, so it is the one the tests find and patch.
std::string GoodTable() {
  test::TableBuilder builder;
  builder.Type({test::kStringType, {}, {test::Str(builder.String("App")), test::Ref(test::ResId(3, 0))}});
  builder.Type({test::kStringType, {"zh", "CN"}, {test::Str(builder.String(test::Utf8(u8"应用")))}});
  return builder.Bytes();
}

// Reads the low three bytes of the little-endian size, enough for chunks below 16 MiB.
std::size_t ChunkSize(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at + 4]) | static_cast<unsigned char>(bytes[at + 5]) << 8 |
         static_cast<unsigned char>(bytes[at + 6]) << 16;
}

TEST(HostileInputTest, BrokenResourceTablesAreRefused) {
  const std::string good = GoodTable();
  ASSERT_EQ(ParseResourceTable(good).error, ApkError::None);
  const std::size_t package = kTablePoolAt + ChunkSize(good, kTablePoolAt);
  // The package header takes 288 bytes. Then come the type names, the keys, the flags chunk and
  // the first type chunk, each found by adding the size of the one before it.
  const std::size_t typePool = package + 288, keyPool = typePool + ChunkSize(good, typePool);
  const std::size_t flags = keyPool + ChunkSize(good, keyPool), type = flags + ChunkSize(good, flags);
  struct Case {
    const char* label;
    std::string bytes;
    ApkError expected;
  };
  // In the package header, +268 holds where the type names start and +276 where the keys start; an
  // offset of 8 there would lie inside the header itself. In a type chunk, +12 is the number of
  // entries and +16 the start of their data.
  const std::vector<Case> cases = {
      {"empty", "", ApkError::BadResources},
      {"a table cut short", good.substr(0, good.size() / 2), ApkError::BadResources},
      {"a package larger than its table", Patched(good, package + 4, 0x00FFFFFF), ApkError::BadResources},
      {"type names past the package", Patched(good, package + 268, 0x7FFFFFFF), ApkError::BadResources},
      {"keys inside the package header", Patched(good, package + 276, 8), ApkError::BadResources},
      {"a huge string count in the global pool", Patched(good, kTablePoolAt + 8, 0x40000000), ApkError::BadResources},
      {"a type flags chunk with a huge count", Patched(good, flags + 12, 0x40000000), ApkError::BadResources},
      {"a type with a huge entry count", Patched(good, type + 12, 0x40000000), ApkError::BadResources},
      {"entries that start past their chunk", Patched(good, type + 16, 0x7FFFFFFF), ApkError::BadResources},
      {"a type chunk of size zero", Patched(good, type + 4, 0), ApkError::BadResources},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseResourceTable(c.bytes).error, c.expected) << c.label;
  }
}

TEST(HostileInputTest, TooManyConfigurationsOfOneTypeAreRefused) {
  // Each lookup walks a type's configurations, so their number bounds the work of following a
  // reference through them.
  for (const std::size_t configs : {1024, 1025}) {
    test::TableBuilder builder;
    for (std::size_t i = 0; i < configs; ++i) {
      // The density is i + 1, so every configuration differs and none has the density 0 that means
      // unspecified.
      builder.Type({test::kDrawableType, {"", "", static_cast<std::uint16_t>(i + 1)}, {test::Ref(test::ResId(2, 0))}});
    }
    const std::string bytes = builder.Bytes();
    EXPECT_EQ(ParseResourceTable(bytes).error, configs > 1024 ? ApkError::TooLarge : ApkError::None) << configs;
  }
}

TEST(HostileInputTest, EntriesThatPointOutsideTheirChunkAreNotFound) {
  const std::string good = GoodTable();
  const std::size_t package = kTablePoolAt + ChunkSize(good, kTablePoolAt);
  const std::size_t typePool = package + 288, keyPool = typePool + ChunkSize(good, typePool);
  const std::size_t flags = keyPool + ChunkSize(good, keyPool), type = flags + ChunkSize(good, flags);
  // The entry offsets follow 20 bytes of fixed fields and a 64-byte configuration; the first
  // belongs to entry 0.
  const std::size_t offsets = type + 20 + 64;
  // 0xFFFFFFF0 would wrap around in 32-bit arithmetic when added to the start of the entries. The
  // chunk's own size is the smaller case: added to that start, it lands just beyond the end.
  for (const std::uint32_t offset : {0x7FFFFFF0u, 0xFFFFFFF0u, static_cast<std::uint32_t>(ChunkSize(good, type))}) {
    const std::string bytes = Patched(good, offsets, offset);
    const ResourceTableResult parsed = ParseResourceTable(bytes);
    // A bad entry offset does not refuse the table; the entry is left out when it is looked up.
    ASSERT_EQ(parsed.error, ApkError::None);
    EXPECT_EQ(parsed.table.Entries(test::ResId(3, 0)).size(), 1u) << offset;  // only zh-CN's is left
  }
}

// Among the default values, entry 0 leads to 1 and back to 0, while the zh value of entry 0 refers
// to itself. Whichever value a chooser takes, it never reaches a string, so Resolve has to stop by
// itself.
TEST(HostileInputTest, AReferenceLoopEndsWithAnErrorWhateverTheChooser) {
  test::TableBuilder builder;
  builder.Type({test::kStringType, {}, {test::Ref(test::ResId(3, 1)), test::Ref(test::ResId(3, 0))}});
  builder.Type({test::kStringType, {"zh"}, {test::Ref(test::ResId(3, 0))}});
  const std::string bytes = builder.Bytes();
  const ResourceTableResult parsed = ParseResourceTable(bytes);
  ASSERT_EQ(parsed.error, ApkError::None);
  for (const EntryChooser& choose : {ChineseLocaleChooser(), DefaultChooser(), DensityChooser(480)}) {
    EXPECT_EQ(Resolve(parsed.table, test::Ref(test::ResId(3, 0)), choose, 1000).error, ApkError::BadResources);
  }
}

}  // namespace
}  // namespace droplet
