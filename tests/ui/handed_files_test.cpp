// The messages that carry a second start's files to the running window: what they hold, and every
// fault that refuses one whole.
#include "ui/handed_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace droplet::test {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;
using WidePaths = std::vector<std::u16string>;

// `path` with the NUL that ends it in a message.
std::u16string Ended(std::u16string path) {
  // The added NUL counts in size(), unlike the one behind c_str(), so the byte sizes below include
  // it: C:\a.apk is 8 units, 9 once ended, hence 18 bytes.
  path.push_back(u'\0');
  return path;
}

// Four bytes, lowest first, whatever the machine's own byte order: 258 gives 02 01 00 00. Bits
// above the 32nd are dropped.
std::string Word(std::size_t value) {
  std::string word;
  for (int i = 0; i < 4; ++i) word += static_cast<char>((value >> (8 * i)) & 0xFF);
  return word;
}

// A message built by hand, so that it may break the rules HandoverMessage keeps.
std::string Message(const Paths& paths, std::size_t count) {
  // The layout is an eight-byte magic, the count, then each path as its length and its bytes with
  // no terminator. `count` is passed apart from `paths` so that the two can disagree.
  std::string message = "DROPLET1" + Word(count);
  for (const std::string& path : paths) message += Word(path.size()) + path;
  return message;
}

TEST(HandoverMessage, CarriesThePathsWholeAndIsIncompleteUntilItsLastByte) {
  // The bytes FF FE are not valid UTF-8: a path must come back byte for byte, not converted or
  // checked as text. No paths at all still makes a non-empty message.
  for (const Paths& paths : {Paths{}, Paths{"/home/李雷/下载/天气.apk", "/tmp/a b.apks"}, Paths{"/x\xff\xfe.apk"}}) {
    const std::string message = HandoverMessage(paths);
    ASSERT_FALSE(message.empty());
    const HandoverReading whole = ReadHandover(message);
    EXPECT_TRUE(whole.complete);
    EXPECT_EQ(whole.fault, HandoverFault::None);
    EXPECT_EQ(whole.paths, paths);
    // A cut message, even one of no bytes or ending inside the magic, must read as unfinished and
    // not as wrong, so that a receiver can keep waiting for the rest.
    for (std::size_t cut = 0; cut < message.size(); ++cut) {
      const HandoverReading part = ReadHandover(std::string_view(message).substr(0, cut));
      ASSERT_FALSE(part.complete) << cut;
      ASSERT_EQ(part.fault, HandoverFault::None) << cut;
    }
  }
}

TEST(HandoverMessage, RefusesWhatBreaksTheRules) {
  // DROPX fails at its fifth byte, before a whole magic is there. The row with the overlong path
  // holds only its length, so the claim alone must be refused. The s suffix keeps the NUL inside
  // the literal; without it the path would end at /a.apk and be valid.
  const struct {
    const char* what;
    std::string received;
    HandoverFault fault;
  } cases[] = {
      {"another program's bytes", "GET / HTTP/1.1\r\n", HandoverFault::WrongMagic},
      {"the start of another magic", "DROPX", HandoverFault::WrongMagic},
      {"another version", Message({"/a.apk"}, 1).replace(7, 1, "2"), HandoverFault::WrongMagic},
      {"too many files", Message({}, kMaxHandedFiles + 1), HandoverFault::TooManyFiles},
      {"a path longer than a message may be", "DROPLET1" + Word(1) + Word(kMaxHandoverBytes + 1), HandoverFault::TooBig},
      {"more bytes than a message may have", Message({"/" + std::string(kMaxHandoverBytes, 'a')}, 1),
       HandoverFault::TooBig},
      {"a relative path", Message({"x.apk"}, 1), HandoverFault::BadPath},
      {"an empty path", Message({"/a.apk", ""}, 2), HandoverFault::BadPath},
      {"a NUL inside a path", Message({"/a.apk\0/etc/passwd"s}, 1), HandoverFault::BadPath},
      {"bytes after the last path", Message({"/a.apk"}, 1) + "x", HandoverFault::Malformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HandoverReading reading = ReadHandover(c.received);
    EXPECT_FALSE(reading.complete);
    EXPECT_EQ(reading.fault, c.fault);
    // A good path before the bad one is not handed out either, as in the row with /a.apk and an
    // empty path.
    EXPECT_TRUE(reading.paths.empty());
  }
}

TEST(HandoverMessage, IsNotMadeForWhatTheRunningWindowWouldRefuse) {
  // An empty message is the maker's refusal. The limit itself is still allowed, as the next line
  // checks.
  EXPECT_TRUE(HandoverMessage(Paths(kMaxHandedFiles + 1, "/a.apk")).empty());
  EXPECT_FALSE(HandoverMessage(Paths(kMaxHandedFiles, "/a.apk")).empty());
  EXPECT_TRUE(HandoverMessage({"relative.apk"}).empty());
  EXPECT_TRUE(HandoverMessage({"/" + std::string(kMaxHandoverBytes, 'a')}).empty());
}

TEST(WideHandoverMessage, CarriesThePathsWhole) {
  for (const WidePaths& paths : {WidePaths{}, WidePaths{u"C:\\下载\\天气.apk", u"\\\\server\\share\\a b.xapk", u"d:/x.apks"}}) {
    const std::u16string message = WideHandoverMessage(paths);
    // The size is in bytes, two for each UTF-16 unit. Null with size 0 must read as no paths and
    // no fault.
    const WideHandoverReading reading =
        ReadWideHandover(kWideHandoverMagic, message.empty() ? nullptr : message.data(), message.size() * 2);
    EXPECT_EQ(reading.fault, HandoverFault::None);
    EXPECT_EQ(reading.paths, paths);
  }
}

TEST(WideHandoverMessage, RefusesWhatBreaksTheRules) {
  std::u16string many;
  // The <= makes one path more than the limit.
  for (std::size_t i = 0; i <= kMaxHandedFiles; ++i) many += Ended(u"C:\\a.apk");
  const std::u16string good = Ended(u"C:\\a.apk");
  // `bytes` is apart from `data` so that a claim can cut the text: 16 of 18 bytes lose the NUL, 17
  // split a unit. Ending `good` twice leaves a second NUL, which reads as an empty path. A new row
  // should not claim more bytes than its data holds, since the reader gets a bare pointer.
  const struct {
    const char* what;
    std::uintptr_t magic;
    std::u16string data;
    std::size_t bytes;  // the size the message claims
    HandoverFault fault;
  } cases[] = {
      {"another program's message", 1, good, good.size() * 2, HandoverFault::WrongMagic},
      {"no NUL at its end", kWideHandoverMagic, u"C:\\a.apk", 16, HandoverFault::NoTerminator},
      {"the NUL cut off by the size", kWideHandoverMagic, good, good.size() * 2 - 2, HandoverFault::NoTerminator},
      {"an odd size", kWideHandoverMagic, good, good.size() * 2 - 1, HandoverFault::Malformed},
      {"too big", kWideHandoverMagic, std::u16string(kMaxHandoverBytes / 2 + 1, u'\0'), kMaxHandoverBytes + 2,
       HandoverFault::TooBig},
      {"too many files", kWideHandoverMagic, many, many.size() * 2, HandoverFault::TooManyFiles},
      {"an empty path", kWideHandoverMagic, Ended(good), good.size() * 2 + 2, HandoverFault::BadPath},
      {"a relative path", kWideHandoverMagic, Ended(u"a.apk"), 12, HandoverFault::BadPath},
      {"a drive without its root", kWideHandoverMagic, Ended(u"C:a.apk"), 16, HandoverFault::BadPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WideHandoverReading reading = ReadWideHandover(c.magic, c.data.data(), c.bytes);
    EXPECT_EQ(reading.fault, c.fault);
    EXPECT_TRUE(reading.paths.empty());
  }
  // Null is accepted only with size 0; here it claims four bytes.
  EXPECT_EQ(ReadWideHandover(kWideHandoverMagic, nullptr, 4).fault, HandoverFault::Malformed);
}

TEST(WideHandoverMessage, IsNotMadeForWhatTheRunningWindowWouldRefuse) {
  EXPECT_TRUE(WideHandoverMessage(WidePaths(kMaxHandedFiles + 1, u"C:\\a.apk")).empty());
  EXPECT_TRUE(WideHandoverMessage({u"a.apk"}).empty());
}

}  // namespace
}  // namespace droplet::test
