#include "tools/utf8_chunks.h"
#include "tools/utf8_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace droplet {
namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

bool EndsWithWholeCharacter(const std::string& text) {
  if (text.empty()) return true;
  std::size_t lead = text.size() - 1;
  while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
  const auto byte = static_cast<unsigned char>(text[lead]);
  const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  return text.size() - lead == length;
}

// ASCII runs are passed over eight bytes at a time: a byte from 0x80 up ends the run wherever it
// falls in or after those words; 0x7F, the highest ASCII byte, does not.
TEST(Utf8SequenceTest, AsciiRunEndsAtTheFirstHighByteWhereverItFalls) {
  for (std::size_t size = 0; size <= 20; ++size) {
    for (std::size_t high = 0; high <= size; ++high) {
      std::string text(size, '\x7F'), expected = text;
      if (high < size) {
        text[high] = '\x80';
        expected.replace(high, 1, "\xEF\xBF\xBD");
      }
      EXPECT_EQ(utf8::AsciiPrefixLength(text), high) << "size " << size;
      std::string wellFormed;
      utf8::AppendWellFormed(text, wellFormed);
      EXPECT_EQ(wellFormed, expected) << "size " << size << ", high byte at " << high;
    }
  }
}

TEST(Utf8ChunkJoinerTest, CharacterSplitAtEveryPointComesOutWhole) {
  const std::string text = Utf8(u8"a中é😀b");
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8ChunkJoiner joiner;
    const std::string first = joiner.Take(std::string_view(text).substr(0, cut));
    const std::string second = joiner.Take(std::string_view(text).substr(cut));
    EXPECT_TRUE(EndsWithWholeCharacter(first)) << cut;
    EXPECT_EQ(first + second, text) << cut;
    EXPECT_EQ(joiner.Finish(), "") << cut;
  }
}

TEST(Utf8ChunkJoinerTest, OneByteAtATime) {
  const std::string text = Utf8(u8"中文");
  Utf8ChunkJoiner joiner;
  std::string out;
  for (char c : text) {
    const std::string piece = joiner.Take(std::string_view(&c, 1));
    EXPECT_TRUE(piece.empty() || piece.size() == 3);
    out += piece;
  }
  EXPECT_EQ(out, text);
}

TEST(Utf8ChunkJoinerTest, InvalidBytesArePassedOn) {
  Utf8ChunkJoiner joiner;
  EXPECT_EQ(joiner.Take("a\xFF"), "a\xFF");
  EXPECT_EQ(joiner.Take("\x80\x80\x80"), "\x80\x80\x80");
  EXPECT_EQ(joiner.Take("\xE0\x80"), "\xE0\x80");  // can never become a character
  EXPECT_EQ(joiner.Take("x\xE4"), "x");
  EXPECT_EQ(joiner.Take("A"), "\xE4" "A");  // the kept byte is not completed: out it goes
  EXPECT_EQ(joiner.Finish(), "");
}

TEST(Utf8ChunkJoinerTest, TruncatedEndComesOutInFinish) {
  Utf8ChunkJoiner joiner;
  EXPECT_EQ(joiner.Take("a\xE4\xB8"), "a");
  EXPECT_EQ(joiner.Take(""), "");
  EXPECT_EQ(joiner.Finish(), "\xE4\xB8");
  EXPECT_EQ(joiner.Finish(), "");
}

}  // namespace
}  // namespace droplet
