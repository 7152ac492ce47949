/*
 * Checks quoting in two directions. Rows of a shared table pair an argument with the exact text
 * QuoteWindowsArgument must give for it, and the same arguments are then joined by
 * BuildWindowsCommandLine and split again by ParseWindowsCommandLine, which must give them back
 * byte for byte. The code page passed to both sides has to be the same, because it decides whether
 * a 5C byte is a backslash or the second half of a character. Arguments that cannot survive the
 * trip have a test of their own.
 */
#include "tools/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/windows_argv_reference.h"

namespace droplet {
namespace {

using test::ParseWindowsCommandLine;

// 淺 is 9C 5C in GBK: its trail byte is a backslash's.
const std::string kGbkShallow = "\x9C\x5C";

struct QuoteCase {
  const char* name;
  std::string argument;
  std::string quoted;
};

// Used by the exact-text test and the round-trip test, so a row added here is checked both ways.
// In the row "trailing backslash with blanks" the blank calls for quotes, and the one backslash at
// the end then stands before the closing quote, so it is written twice; left single, it would turn
// that quote into a literal one.
const std::vector<QuoteCase>& QuoteTable() {
  static const std::vector<QuoteCase> table = {
      {"plain", "devices", "devices"},
      {"path without blanks", "C:\\apks\\app.apk", "C:\\apks\\app.apk"},
      {"blanks", "my serial", "\"my serial\""},
      {"tab", "a\tb", "\"a\tb\""},
      {"embedded quote", "a\"b", "\"a\\\"b\""},
      {"only a quote", "\"", "\"\\\"\""},
      {"trailing backslash with blanks", "C:\\a b\\", "\"C:\\a b\\\\\""},
      {"two trailing backslashes", "C:\\a b\\\\", "\"C:\\a b\\\\\\\\\""},
      {"backslashes not before a quote", "C:\\\\a b\\c", "\"C:\\\\a b\\c\""},
      {"backslash before a quote", "a\\\"b", "\"a\\\\\\\"b\""},
      {"trailing backslash without blanks", "C:\\dir\\", "C:\\dir\\"},
      {"shell characters", "&|<>^%!", "&|<>^%!"},
      {"shell characters with a blank", "a & b | c", "\"a & b | c\""},
      {"injection", "x\" & calc & \"", "\"x\\\" & calc & \\\"\""},
      {"empty", "", "\"\""},
      {"gbk trail byte is no backslash", "C:\\a b\\" + kGbkShallow, "\"C:\\a b\\" + kGbkShallow + "\""},
      {"gbk character", "\xD6\xD0\xCE\xC4.apk", "\xD6\xD0\xCE\xC4.apk"},
  };
  return table;
}

TEST(WindowsCommandLineTest, QuoteTable) {
  for (const QuoteCase& c : QuoteTable()) {
    EXPECT_EQ(QuoteWindowsArgument(c.argument, CodePage::Gbk), c.quoted) << c.name;
  }
}

TEST(WindowsCommandLineTest, EveryArgumentComesBackWhole) {
  std::vector<std::string> args;
  for (const QuoteCase& c : QuoteTable()) {
    args.push_back(c.argument);
    // The plain neighbour shows damage at the end of an argument: a closing quote that is misread
    // would pull "next" into it.
    const std::vector<std::string> one = {c.argument, "next"};
    EXPECT_EQ(ParseWindowsCommandLine(BuildWindowsCommandLine("adb", one, CodePage::Gbk), CodePage::Gbk),
              (std::vector<std::string>{"adb", c.argument, "next"}))
        << c.name;
  }
  std::vector<std::string> expected = {"adb"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(ParseWindowsCommandLine(BuildWindowsCommandLine("adb", args, CodePage::Gbk), CodePage::Gbk), expected);
}

TEST(WindowsCommandLineTest, ProgramIsQuotedWithoutEscapes) {
  const std::string program = "C:\\Program Files\\Android\\adb.exe";
  const std::string line = BuildWindowsCommandLine(program, {"devices"}, CodePage::Gbk);
  EXPECT_EQ(line, "\"C:\\Program Files\\Android\\adb.exe\" devices");
  EXPECT_EQ(ParseWindowsCommandLine(line, CodePage::Gbk), (std::vector<std::string>{program, "devices"}));
  // An empty argument list must leave no blank after the program.
  EXPECT_EQ(BuildWindowsCommandLine("adb", {}, CodePage::Gbk), "adb");
}

TEST(WindowsCommandLineTest, CharactersThatCannotReachTheChildGoAsQuestionMarks) {
  struct Case {
    const char* name;
    std::string argument;
    std::string quoted;
  };
  // Windows reads a GBK lead byte and the byte after it as one character, so a lone lead byte
  // would take the closing quote or the blank after it.
  const std::vector<Case> cases = {
      {"lead byte at the end", "a b\xD6", "\"a b?\""},
      {"lead byte at the end, unquoted", "ab\xD6", "ab?"},
      {"lead byte before a quote", "\xD6\"", "\"?\\\"\""},
      {"lead byte before a blank", "\xD6 x", "\"? x\""},
      {"NUL", std::string("a\0b", 3), "a?b"},
  };
  for (const Case& c : cases) {
    const std::string quoted = QuoteWindowsArgument(c.argument, CodePage::Gbk);
    EXPECT_EQ(quoted, c.quoted) << c.name;
    // Only the count is compared, since the replaced bytes cannot come back. Three means program,
    // argument and "next" stayed apart; a lead byte that took the quote or blank after it would
    // merge the last two.
    EXPECT_EQ(ParseWindowsCommandLine("adb " + quoted + " next", CodePage::Gbk).size(), 3u) << c.name;
  }
}

TEST(WindowsCommandLineTest, BackslashesCountByTheCodePage) {
  // The same bytes in a single-byte code page end in a real backslash, doubled before the quote.
  EXPECT_EQ(QuoteWindowsArgument("a b" + kGbkShallow, CodePage::SingleByte), "\"a b\x9C\\\\\"");
  // In GBK 9C 5C is one character, so nothing is doubled and the closing quote follows the 5C
  // directly.
  EXPECT_EQ(QuoteWindowsArgument("a b" + kGbkShallow, CodePage::Gbk), "\"a b\x9C\\\"");
}

}  // namespace
}  // namespace droplet
