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

// The table's answer, one sequence at a time: what the runs checked in line must agree with.
std::string WellFormedByTheTable(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::Sequence sequence = utf8::ScanSequence(text, pos);
    out.append(sequence.whole ? text.substr(pos, sequence.length) : "\xEF\xBF\xBD");
    pos += sequence.length;
  }
  return out;
}

// Runs of two- and three-byte characters are checked a word at a time: a byte that breaks the form,
// or a lead byte that narrows its next byte's range (E0, ED), is found wherever it falls.
TEST(Utf8SequenceTest, RunsOfCharactersAgreeWithTheTableWhateverByteBreaksThem) {
  const std::string run = Utf8(u8"中文字符测试一二三四五") + Utf8(u8"éà") + Utf8(u8"中文");
  const unsigned char breakers[] = {0x41, 0x80, 0xBF, 0xC0, 0xC3, 0xE0, 0xED, 0xEE, 0xF0, 0xFF};
  for (std::size_t at = 0; at < run.size(); ++at) {
    for (const unsigned char breaker : breakers) {
      std::string text = run;
      text[at] = static_cast<char>(breaker);
      std::string wellFormed;
      utf8::AppendWellFormed(text, wellFormed);
      const std::string expected = WellFormedByTheTable(text);
      EXPECT_EQ(wellFormed, expected) << "byte " << at << " made " << int{breaker};
      EXPECT_EQ(utf8::IsWellFormed(text), expected == text) << "byte " << at << " made " << int{breaker};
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

// A capture converts each chunk's pieces where they lie: split anywhere, with malformed bytes on
// either side of the cut, the pieces give the text that the whole output gives.
TEST(Utf8ChunkJoinerTest, PiecesOfEveryCutGiveTheWholeTextsConversion) {
  const std::string texts[] = {
      Utf8(u8"a中é😀b"),
      "x\xE4\xB8" "A\xF0\x9F\x98" "\xE4\xB8\xAD",  // characters broken off before ASCII and before another
      "\xFF\x80\xE0\x80\xED\xA0\x80\xF4\x90\x80\x80\xC1\xBF",  // bytes that can begin nothing
      "\xF0\x9F\x98\xE4\xB8\xAD\xF0",                // a broken character, a whole one, an unfinished end
  };
  for (const std::string& text : texts) {
    std::string whole;
    utf8::AppendWellFormed(text, whole);
    for (std::size_t first = 0; first <= text.size(); ++first) {
      for (std::size_t second = first; second <= text.size(); ++second) {
        Utf8ChunkJoiner joiner;
        std::string out;
        const std::string_view view(text);
        for (std::string_view chunk : {view.substr(0, first), view.substr(first, second - first), view.substr(second)}) {
          const Utf8ChunkJoiner::Pieces pieces = joiner.Split(chunk);
          EXPECT_LE(pieces.head.size(), 4u);
          utf8::AppendWellFormed(pieces.head, out);
          utf8::AppendWellFormed(pieces.body, out);
        }
        utf8::AppendWellFormed(joiner.Finish(), out);
        EXPECT_EQ(out, whole) << "cuts at " << first << " and " << second << " of " << text.size();
      }
    }
  }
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
