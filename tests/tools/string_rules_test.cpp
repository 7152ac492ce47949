/*
 * Checks the byte-string helpers for whitespace, trimming, searching, cutting, tokenizing, line
 * splitting and display width, mostly through tables of inputs and expected results. Where a code
 * page is passed, the same bytes can give different answers, because a byte inside a multi-byte
 * character must not be taken for an ASCII character or a separator. Positions and lengths are in
 * bytes, while display widths are in columns. The tests share no state beyond the two GBK
 * constants.
 */
#include "tools/string_rules.h"
#include "tools/display_width.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace droplet {
namespace {

// GBK bytes: 東 is 96 7C (its trail byte is '|'), 淺 is 9C 5C (trail '\'), 啊 is B0 A1, “ is A1 B0.
constexpr const char* kGbkEast = "\x96\x7C";
constexpr const char* kGbkShallow = "\x9C\x5C";

// The range check inside the loop admits just six values, the space and 0x09 to 0x0D, so a count
// of six proves that each of them is accepted and nothing else is.
TEST(StringRulesTest, WhitespaceIsTheSixAsciiBytesOnly) {
  int count = 0;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsWhitespace(static_cast<char>(byte))) {
      ++count;
      EXPECT_TRUE(byte == ' ' || (byte >= 0x09 && byte <= 0x0D)) << byte;
    }
  }
  EXPECT_EQ(count, 6);
}

TEST(StringRulesTest, TrimRemovesOuterWhitespaceOnly) {
  EXPECT_EQ(Trim(" \t\r\n a  b \v\f\r\n"), "a  b");
  EXPECT_EQ(Trim(" \r\n\t "), "");
  EXPECT_EQ(Trim(""), "");
  // High bytes (a GBK ideographic space A1 A1, Latin-1 NBSP, NEL) are never whitespace.
  EXPECT_EQ(Trim("\xA1\xA1x\xA0\x85"), "\xA1\xA1x\xA0\x85");
}

// Positions are signed byte offsets, so that a row can pass a negative start and expect -1 for no
// match.
struct FindCase {
  const char* name;
  std::string text;
  std::string needle;
  std::ptrdiff_t start;
  CodePage codePage;
  std::ptrdiff_t expected;
};

TEST(StringRulesTest, FindTable) {
  // With D6 D0 61 and a start of 1, pairing bytes from the start itself would read D0 61 as one
  // character and miss the "a" at 2. The search therefore has to know where characters begin, and
  // moves on to the next one. In B0 A1 A1 B0 the needle A1 A1 occurs at offset 1, but as halves of
  // two characters, so it is no match.
  const std::vector<FindCase> cases = {
      {"first", "abcabc", "c", 0, CodePage::Gbk, 2},
      {"from start", "abcabc", "c", 3, CodePage::Gbk, 5},
      {"at end", "abcabc", "c", 6, CodePage::Gbk, -1},
      {"start past end", "abcabc", "a", 7, CodePage::Gbk, -1},
      {"negative start", "abcabc", "a", -1, CodePage::Gbk, -1},
      {"case-sensitive", "Device", "device", 0, CodePage::Gbk, -1},
      {"empty needle at end", "abc", "", 3, CodePage::Gbk, 3},
      {"trail byte is no backslash", std::string(kGbkShallow) + "\\", "\\", 0, CodePage::Gbk, 2},
      {"no match across characters", "\xB0\xA1\xA1\xB0", "\xA1\xA1", 0, CodePage::Gbk, -1},
      {"start inside a character", "\xD6\xD0" "a", "a", 1, CodePage::Gbk, 2},
      {"trail byte not matched from inside", "\xD6\xD0" "a", "\xD0", 1, CodePage::Gbk, -1},
      {"single byte has no pairs", "\xD6\xD0" "a", "\xD0", 1, CodePage::SingleByte, 1},
      {"utf-8 character", "\xE4\xB8\xAD" "a", "a", 0, CodePage::Utf8, 3},
      {"utf-8 malformed byte counts as one", "\xE4" "a", "a", 0, CodePage::Utf8, 1},
  };
  for (const FindCase& c : cases) {
    EXPECT_EQ(Find(c.text, c.needle, c.start, c.codePage), c.expected) << c.name;
  }
}

TEST(StringRulesTest, MidClamps) {
  EXPECT_EQ(Mid("abc", 0, -1), "");
  // A negative start becomes 0 without shortening the count: two bytes are still returned.
  EXPECT_EQ(Mid("abc", -2, 2), "ab");
  EXPECT_EQ(Mid("abc", 1, 100), "bc");
  EXPECT_EQ(Mid("abc", 1, 0), "");
  EXPECT_EQ(Mid("abc", 3, 1), "");
  EXPECT_EQ(Mid("abc", 5, 1), "");
}

// An empty token marks the end, which works because runs of separators are skipped and so never
// yield an empty token in between. The further call after the loop checks that a finished
// tokenizer stays finished.
std::vector<std::string> AllTokens(std::string_view text, std::string_view separators, CodePage codePage) {
  Tokenizer tokenizer(text, separators, codePage);
  std::vector<std::string> tokens;
  for (std::string token = tokenizer.Next(); !token.empty(); token = tokenizer.Next()) tokens.push_back(token);
  EXPECT_EQ(tokenizer.Next(), "") << "stays over";
  return tokens;
}

TEST(StringRulesTest, TokenizerSkipsRunsOfSeparators) {
  using Tokens = std::vector<std::string>;
  EXPECT_EQ(AllTokens("\n\na\n\n\nb\n", "\n", CodePage::Gbk), (Tokens{"a", "b"}));
  // The separators are a set of single characters, not one string: the lone comma and the double
  // one split the text just as the comma with a space does.
  EXPECT_EQ(AllTokens("a, b,,c", ", ", CodePage::Gbk), (Tokens{"a", "b", "c"}));
  EXPECT_EQ(AllTokens("abc", "\n", CodePage::Gbk), (Tokens{"abc"}));
  EXPECT_EQ(AllTokens("\n\n", "\n", CodePage::Gbk), Tokens{});
  EXPECT_EQ(AllTokens("", "\n", CodePage::Gbk), Tokens{});
}

TEST(StringRulesTest, TokenizerStepsOverWholeCharacters) {
  using Tokens = std::vector<std::string>;
  const std::string east = kGbkEast;
  // The bytes are 61 96 7C 7C 62: the first 7C belongs to the character and only the second one
  // separates.
  EXPECT_EQ(AllTokens("a" + east + "|b", "|", CodePage::Gbk), (Tokens{"a" + east, "b"}));
  // The same bytes in a single-byte code page do split at 0x7C.
  EXPECT_EQ(AllTokens("a" + east + "|b", "|", CodePage::SingleByte), (Tokens{"a\x96", "b"}));
  // A UTF-8 continuation byte given as a separator never splits a character.
  EXPECT_EQ(AllTokens("a\xE4\xB8\xAD" "b", "\xAD", CodePage::Utf8), (Tokens{"a\xE4\xB8\xAD" "b"}));
}

TEST(StringRulesTest, LinesOfSplitAtEachLineFeedAndKeepEmptyLines) {
  using Lines = std::vector<std::string_view>;
  EXPECT_EQ(LinesOf(std::string_view("")), (Lines{""}));
  // Three line feeds make four lines, the last one empty, and the carriage return stays on its
  // line.
  EXPECT_EQ(LinesOf(std::string_view("a\r\n\nb\n")), (Lines{"a\r", "", "b", ""}));
  EXPECT_EQ(LinesOf(std::wstring_view(L"x\ny")), (std::vector<std::wstring_view>{L"x", L"y"}));
}

// A fixed-width font gives a Chinese, Japanese or Korean character and a full-width form two columns.
TEST(StringRulesTest, DisplayColumnsCountWideCharactersTwice) {
  // In C++20 a u8 literal has char8_t elements, which do not convert to std::string, so they are
  // copied one by one.
  const auto utf8 = [](std::u8string_view text) { return std::string(text.begin(), text.end()); };
  // Widths add up per character: 小米 13 is 2 + 2 + 1 + 1 + 1 = 7, and 한국어 かな is three wide, a space
  // and two wide, 6 + 1 + 4 = 11.
  const struct {
    CodePage codePage;
    std::string text;
    int columns;
  } cases[] = {
      {CodePage::Utf8, "", 0},
      {CodePage::Utf8, "Pixel 7", 7},
      {CodePage::Utf8, utf8(u8"小米 13"), 7},
      {CodePage::Utf8, utf8(u8"（全角）"), 8},
      {CodePage::Utf8, utf8(u8"—é→"), 3},  // narrow, though not ASCII
      {CodePage::Utf8, utf8(u8"한국어 かな"), 11},
      {CodePage::Utf8, "\xE4\xB8", 2},  // a cut character: each byte one
      {CodePage::Gbk, "\xD0\xA1\xC3\xD7 13", 7},  // 小米 13
      {CodePage::Gbk, kGbkEast, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayColumns(c.text, c.codePage), c.columns) << c.text;
}

}  // namespace
}  // namespace droplet
