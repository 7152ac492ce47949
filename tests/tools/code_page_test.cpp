#include "tools/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace droplet {
namespace {

// UTF-8 bytes, whatever the compiler's execution character set.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Converted(std::string text, CodePage target) {
  ConvertUtf8ToAnsi(text, target);
  return text;
}

TEST(CodePageTest, CharLengthTable) {
  struct Case {
    CodePage codePage;
    std::string text;
    std::size_t pos;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {CodePage::Gbk, "\xD6\xD0", 0, 2},
      {CodePage::Gbk, "\x81\x40", 0, 2},
      {CodePage::Gbk, "\xFE\xFE", 0, 2},
      {CodePage::Gbk, "a\xD6", 1, 1},   // a lead byte that ends the text
      {CodePage::Gbk, "\x81'", 0, 1},    // a lead byte pairs only with a trail byte
      {CodePage::Gbk, "\xD6\t", 0, 1},
      {CodePage::Gbk, "\xD6\x7F", 0, 1},
      {CodePage::Gbk, "\xD6\xFF", 0, 1},
      {CodePage::Gbk, "\x80" "a", 0, 1},  // 0x80 and 0xFF lead nothing
      {CodePage::Gbk, "\xFF" "a", 0, 1},
      {CodePage::Gbk, "ab", 2, 0},
      {CodePage::Utf8, Utf8(u8"中"), 0, 3},
      {CodePage::Utf8, Utf8(u8"é"), 0, 2},
      {CodePage::Utf8, Utf8(u8"😀"), 0, 4},
      {CodePage::Utf8, "\xE4\xB8", 0, 1},  // cut short
      {CodePage::Utf8, "\xE4\xB8" "a", 0, 1},
      {CodePage::Utf8, "\x80\x80", 0, 1},
      {CodePage::Utf8, "\xC0\xAF", 0, 1},  // overlong
      {CodePage::Utf8, "\xED\xA0\x80", 0, 1},  // a surrogate
      {CodePage::SingleByte, "\xD6\xD0", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharLength(c.codePage, c.text, c.pos), c.expected)
        << static_cast<int>(c.codePage) << " " << testing::PrintToString(c.text) << " @" << c.pos;
  }
}

TEST(CodePageTest, WholeCharacters) {
  EXPECT_TRUE(IsWholeCharacter(CodePage::Gbk, "\xD6\xD0", 0));
  EXPECT_TRUE(IsWholeCharacter(CodePage::Gbk, "\x9C\x5C", 0));
  EXPECT_FALSE(IsWholeCharacter(CodePage::Gbk, "a\xD6", 1));
  EXPECT_FALSE(IsWholeCharacter(CodePage::Gbk, "\xD6\"", 0));
  EXPECT_FALSE(IsWholeCharacter(CodePage::Gbk, "\xD6\x7F", 0));
  EXPECT_TRUE(IsWholeCharacter(CodePage::Utf8, Utf8(u8"中"), 0));
  EXPECT_FALSE(IsWholeCharacter(CodePage::Utf8, "\xE4\xB8", 0));
  EXPECT_TRUE(IsWholeCharacter(CodePage::SingleByte, "\xFF", 0));
}

// A character the code page lacks becomes '?': one per character natively, one per UTF-16 unit on
// Windows (so a character beyond U+FFFF may give two).
::testing::AssertionResult IsDefaultRun(const std::string& text, const std::string& before, const std::string& after) {
  if (text.size() > before.size() + after.size() && text.starts_with(before) && text.ends_with(after) &&
      text.find_first_not_of('?', before.size()) == text.size() - after.size()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << testing::PrintToString(text);
}

const std::string kEmojiBetween = Utf8(u8"a😀b");
const std::string kBulletBetween = Utf8(u8"a•b");
const std::string kChineseAndEmoji = Utf8(u8"中文 😀");

TEST(ConvertUtf8ToAnsiTest, ToGbk) {
  EXPECT_EQ(Converted(Utf8(u8"中文"), CodePage::Gbk), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(Converted("com.example.app 1.0\r\n", CodePage::Gbk), "com.example.app 1.0\r\n");
  EXPECT_EQ(Converted(Utf8(u8"é€"), CodePage::Gbk), "\xA8\xA6\x80");
  EXPECT_EQ(Converted("", CodePage::Gbk), "");
  EXPECT_TRUE(IsDefaultRun(Converted(kEmojiBetween, CodePage::Gbk), "a", "b"));
  EXPECT_EQ(Converted(kBulletBetween, CodePage::Gbk), "a?b");
  // Broken UTF-8 becomes U+FFFD, which GBK lacks.
  EXPECT_EQ(Converted("a\xE4\xB8" "b", CodePage::Gbk), "a?b");
  EXPECT_EQ(Converted("a\xE4\xB8", CodePage::Gbk), "a?");
  EXPECT_EQ(Converted("a\xFF" "b", CodePage::Gbk), "a?b");
  EXPECT_EQ(Converted("a\x80\x80" "b", CodePage::Gbk), "a??b");
  EXPECT_EQ(Converted(Utf8(u8"\uFFFD"), CodePage::Gbk), "?");
  // The text ends at its first NUL.
  EXPECT_EQ(Converted(std::string("a\0b", 3), CodePage::Gbk), "a");
}

TEST(ConvertUtf8ToAnsiTest, ToUtf8KeepsGoodTextAndReplacesBrokenSequences) {
  EXPECT_EQ(Converted(kChineseAndEmoji, CodePage::Utf8), kChineseAndEmoji);
  EXPECT_EQ(Converted("a\xE4\xB8" "b", CodePage::Utf8), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Converted("a\x80\x80", CodePage::Utf8), "a\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(Converted("\xFF", CodePage::Utf8), "\xEF\xBF\xBD");
  EXPECT_EQ(Converted(std::string("\xE4\xB8\xAD\0x", 5), CodePage::Utf8), Utf8(u8"中"));
}

TEST(ConvertUtf8ToAnsiTest, DefaultTargetIsTheSystemCodePage) {
  // The program's own texts are compiled into the system's code page.
  std::string text = Utf8(u8"处理完成");
  ConvertUtf8ToAnsi(text);
  EXPECT_EQ(text, "处理完成");
}

#ifdef _WIN32
TEST(CodePageWin32Test, ChineseSystemIsGbk) {
  // The tests run with the zh_CN locale, whose ANSI code page is 936.
  EXPECT_EQ(SystemCodePage(), CodePage::Gbk);
}
#else
TEST(CodePagePosixTest, SystemCodePageIsUtf8) { EXPECT_EQ(SystemCodePage(), CodePage::Utf8); }

TEST(CodePagePosixTest, SingleByteIsLatin1) {
  EXPECT_EQ(Converted(Utf8(u8"aé€"), CodePage::SingleByte), "a\xE9?");
  EXPECT_EQ(Converted("\xE4\xB8", CodePage::SingleByte), "?");
}
#endif

}  // namespace
}  // namespace droplet
