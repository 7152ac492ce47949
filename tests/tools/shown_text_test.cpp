/*
 * Checks how names from outside are made fit to stand within one line of shown text. Escaping
 * works on UTF-8 and turns control characters, direction and line separators, backslashes and
 * invalid bytes into ASCII escapes; conversion to the program's code page comes after it, for a
 * single name or a list.
 */
#include "tools/shown_text.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

// UTF-8 whatever the build's execution character set (the Windows build's is GBK).
const std::string kApp = "\xE5\xBA\x94\xE7\x94\xA8";                           // 应用
const std::string kInstalled = "\xE5\xAE\x89\xE8\xA3\x85\xE6\x88\x90\xE5\x8A\x9F";  // 安装成功

TEST(ShownTextTest, EscapesWhatCouldBreakOrDisguiseALine) {
  struct Case {
    const char* label;
    std::string name, shown;
  };
  const std::vector<Case> cases = {
      {"plain", "splits/base-master.apk", "splits/base-master.apk"},
      {"a line feed that would start a line of its own", "x.apk\n" + kInstalled, "x.apk\\n" + kInstalled},
      {"carriage return, tab, backslash", "a\rb\tc\\d", "a\\rb\\tc\\\\d"},
      {"other C0 controls and DEL", std::string("a\0b\x1B\x7F", 5), "a\\x00b\\x1B\\x7F"},
      {"C1 control (NEL)", "a\xC2\x85" "b", "a\\u0085b"},
      {"direction override and line separator", "gpj\xE2\x80\xAE.apk\xE2\x80\xA8", "gpj\\u202E.apk\\u2028"},
      {"invalid bytes, a cut sequence, an overlong form", "\xFF" "a\xE5\xAE" "b\xC0\xAF", "\\xFFa\\xE5\\xAEb\\xC0\\xAF"},
      {"whole characters stay", kApp + "-\xF0\x9F\x98\x80.apk", kApp + "-\xF0\x9F\x98\x80.apk"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapedUtf8(c.name), c.shown) << c.label;
}

TEST(ShownTextTest, ShownNamesAreInTheProgramsCodePage) {
  // The escapes stay ASCII rather than becoming the code page's '?'.
  EXPECT_EQ(ShownName(kApp + "\n\xFF.apk", CodePage::Gbk), "\xD3\xA6\xD3\xC3\\n\\xFF.apk");
  // The same name in UTF-8 differs from the GBK result only in the bytes of its two Chinese
  // characters.
  EXPECT_EQ(ShownName(kApp + "\n\xFF.apk", CodePage::Utf8), kApp + "\\n\\xFF.apk");
  EXPECT_EQ(ShownNames({"a\n", "b"}, CodePage::Utf8), (std::vector<std::string>{"a\\n", "b"}));
}

}  // namespace
}  // namespace droplet
