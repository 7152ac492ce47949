// What the log box is given: long lines broken, a long output cut to its beginning and end with
// the whole saved to a file, which the user is told of.
#include "ui/log_box_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_tools.h"
#include "ui/saved_output.h"

namespace droplet::test {
namespace {

using namespace std::string_literals;

// A final line feed adds no empty last line, and a carriage return stays part of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string WithoutLineFeeds(std::string text) {
  std::erase(text, '\n');
  return text;
}

// Takes the place of saving to a file: it records each text it is handed and replies with
// `answer`, where an empty optional plays a failed save. The callback holds `this`, so the spy
// must outlive it, and it reads `answer` at each call, so a later change takes effect.
struct SaveSpy {
  std::optional<std::string> answer = "/tmp/droplet-output-1.txt";
  std::vector<std::string> saved;
  SaveWholeOutput Save() {
    return [this](std::string_view text) {
      saved.emplace_back(text);
      return answer;
    };
  }
};

TEST(LogBoxText, ShortLinesAndShortOutputsStayAsTheyAre) {
  SaveSpy spy;
  // The last line has exactly kLogBoxLineBytes bytes: a line at the limit is not broken, only one
  // beyond it. The CR LF must survive too.
  const std::string text = "Performing Streamed Install\r\nSuccess\n" + std::string(kLogBoxLineBytes, 'x');
  EXPECT_EQ(LogBoxText(text, CodePage::Gbk, spy.Save()), text);
  EXPECT_EQ(LogBoxText("", CodePage::Gbk, spy.Save()), "");
  EXPECT_TRUE(spy.saved.empty());
}

std::string Repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(LogBoxText, LongLinesAreBrokenAtCharacterBoundaries) {
  static_assert(kLogBoxLineBytes == 256, "the cases below count in lines of 256 bytes");
  SaveSpy spy;
  const std::string gbk = "\xD6\xD0", utf8 = "\xE4\xB8\xAD";
  // Each case lists the lines expected. The 600 letters give 256 + 256 + 88, the 200 GBK
  // characters 127 + 73 and the 90 UTF-8 ones 84 + 6.
  const struct {
    const char* name;
    std::string text;
    CodePage codePage;
    std::vector<std::string> lines;
  } cases[] = {
      {"ASCII", std::string(600, 'a') + "\nend", CodePage::Gbk,
       {std::string(256, 'a'), std::string(256, 'a'), std::string(88, 'a'), "end"}},
      // 1 + 127 * 2 = 255 bytes: the next character would pass 256, so the line breaks before it.
      {"GBK", "a" + Repeat(gbk, 200), CodePage::Gbk, {"a" + Repeat(gbk, 127), Repeat(gbk, 73)}},
      // 2 + 84 * 3 = 254 bytes, the next character would pass 256.
      {"UTF-8", "ab" + Repeat(utf8, 90), CodePage::Utf8, {"ab" + Repeat(utf8, 84), Repeat(utf8, 6)}},
  };
  for (const auto& c : cases) {
    const std::string shown = LogBoxText(c.text, c.codePage, spy.Save());
    EXPECT_EQ(Lines(shown), c.lines) << c.name;
    // Breaking may only insert line feeds: with those removed, both texts must agree byte for
    // byte.
    EXPECT_EQ(WithoutLineFeeds(shown), WithoutLineFeeds(c.text)) << c.name;
  }
  EXPECT_TRUE(spy.saved.empty());
}

TEST(LogBoxText, ALongOutputShowsItsBeginningAndEndAndIsSavedWhole) {
  std::string text;
  // The numbers make each line different, so a head or tail taken from the wrong place would not
  // match.
  for (int i = 0; text.size() < 200000; ++i) text += "line " + std::to_string(i) + "\n";
  text += "Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]";
  SaveSpy spy;
  const std::string shown = LogBoxText(text, CodePage::Gbk, spy.Save());
  EXPECT_EQ(spy.saved, std::vector<std::string>{text});
  // The 200 bytes leave room for the note between the two parts.
  EXPECT_LE(shown.size(), kLogBoxBytes + 200);
  EXPECT_EQ(shown.rfind("line 0\nline 1\n", 0), 0u);
  EXPECT_TRUE(shown.ends_with("\nFailure [INSTALL_FAILED_INSUFFICIENT_STORAGE]"));
  const std::size_t note = shown.find("…（已省略 ");
  ASSERT_NE(note, std::string::npos);
  const std::size_t noteEnd = shown.find('\n', note);
  const std::string head = shown.substr(0, note);
  const std::string tail = shown.substr(noteEnd + 1);
  // Head and tail are unchanged pieces of the text, as its lines are too short to be broken, so
  // what they lack is exactly the count the note must give.
  const std::size_t omitted = text.size() - head.size() - tail.size();
  EXPECT_EQ(shown.substr(note, noteEnd - note),
            "…（已省略 " + std::to_string(omitted) + " 字节，完整输出见 /tmp/droplet-output-1.txt）…");
  EXPECT_TRUE(text.starts_with(head));
  EXPECT_TRUE(text.ends_with(tail));

  // Now the save fails, and the note must say so instead of naming a file.
  spy.answer.reset();
  EXPECT_NE(LogBoxText(text, CodePage::Gbk, spy.Save()).find("完整输出未能保存到临时文件夹"), std::string::npos);
}

// One line of a million characters (as aapt prints a package name of that length).
TEST(LogBoxText, AMillionCharacterLineIsShownBounded) {
  const std::string text = "package: name='" + std::string(1000000, 'a') + "' versionCode='1'";
  SaveSpy spy;
  const std::string shown = LogBoxText(text, CodePage::Gbk, spy.Save());
  // The middle term allows for the line feeds inserted into the one long line, one for each
  // kLogBoxLineBytes bytes.
  EXPECT_LE(shown.size(), kLogBoxBytes + kLogBoxBytes / kLogBoxLineBytes + 200);
  for (const std::string& line : Lines(shown)) EXPECT_LE(line.size(), kLogBoxLineBytes);
  EXPECT_TRUE(shown.starts_with("package: name='aaa"));
  EXPECT_TRUE(shown.ends_with("aaa' versionCode='1'"));
  EXPECT_EQ(spy.saved.size(), 1u);
}

TEST(SavedOutput, TheWholeOutputGoesToANewFileInTheTemporaryFolder) {
  TempDir dir;
  // POSIX systems look at TMPDIR, Windows at TMP and TEMP; setting all three makes the test hold
  // on both.
  const ScopedEnvVar tmpdir("TMPDIR", dir.Path()), tmp("TMP", dir.Path()), temp("TEMP", dir.Path());
  // Over 3 MB, with a CR LF that text mode could alter and a zero byte that would end a C string.
  // The `s` suffix keeps the part after that zero.
  const std::string text = std::string(3 << 20, 'x') + "\r\nend\0after"s;
  const std::optional<std::string> first = SaveOutputToTempFile(text);
  const std::optional<std::string> second = SaveOutputToTempFile("other");
  ASSERT_TRUE(first && second);
  // A second save must not overwrite the first, whose path the user may already have been given.
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->find(dir.Path()), 0u) << *first;
  // Binary, or Windows would turn the CR LF into a single line feed while reading.
  std::ifstream in(*first, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, text);
}

}  // namespace
}  // namespace droplet::test
