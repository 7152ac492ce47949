// A table's columns line up in a proportional font, as the log box measures it.
#include "operations/aligned_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/code_page.h"

namespace droplet {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A proportional font's widths: a space 3, "i" 3, "W" 11, other ASCII 7, a Chinese character 13.
int Width(const std::string& text) {
  int width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharLength(CodePage::Utf8, text, at);
    const char c = text[at];
    // Any character of several bytes counts 13, the dash "—" too: "小米 13" is 13 + 13 + 3 + 7 + 7 =
    // 43.
    width += length > 1 ? 13 : c == ' ' || c == 'i' ? 3 : c == 'W' ? 11 : 7;
    at += length;
  }
  return width;
}

std::vector<int> Widths(const std::vector<std::string>& texts) {
  std::vector<int> widths;
  for (const std::string& text : texts) widths.push_back(Width(text));
  return widths;
}

TEST(AlignedColumnsTest, EachColumnStartsWithinHalfASpaceOfTheSamePlace) {
  // Widths and character counts disagree here on purpose: "WWW" is 33 wide, "Pixel 7" only 41, so
  // padding by count would not line up.
  const Rows rows = {{"设备", "文件", "结果", "原因"},
                     {"小米 13", "天气预报.apk", "成功", "—"},
                     {"Pixel 7", "iii.apk", "失败", "设备存储空间不足。"},
                     {"WWW", "WWWWWWWWWWWWWWWW.apk", "已安装，但数据文件没有复制", "adb 报告：“x”。"}};
  const std::vector<std::string> lines = AlignedColumns(rows, Widths);
  ASSERT_EQ(lines.size(), rows.size());
  std::vector<std::size_t> at(rows.size(), 0);  // where each line's next cell begins
  for (std::size_t column = 0; column < rows.front().size(); ++column) {
    int first = 1 << 20, last = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // An assertion, since the later offsets in the line mean nothing once a cell is misplaced.
      ASSERT_EQ(lines[r].compare(at[r], rows[r][column].size(), rows[r][column]), 0) << lines[r];
      const int start = Width(lines[r].substr(0, at[r]));
      first = std::min(first, start);
      last = std::max(last, start);
      at[r] += rows[r][column].size();
      if (column + 1 == rows[r].size()) {
        EXPECT_EQ(at[r], lines[r].size()) << "the last cell is not padded: " << lines[r];
        continue;
      }
      // Finds the next cell because no cell in these rows is empty or begins with a space.
      const std::size_t next = lines[r].find_first_not_of(' ', at[r]);
      EXPECT_GE(next - at[r], 2u) << "two spaces at least after a cell: " << lines[r];
      at[r] = next;
    }
    // Padding comes in whole spaces of width 3, so a cell can miss its place by 1.5 either way and
    // two lines can differ by 3.
    EXPECT_LE(last - first, 3) << "column " << column;
  }
}

TEST(AlignedColumnsTest, OneColumnOrNoRowsIsLeftAsItIs) {
  EXPECT_EQ(AlignedColumns({}, Widths), std::vector<std::string>{});
  // A single column is also the last one, so the shorter "a" gets no padding.
  EXPECT_EQ(AlignedColumns({{"a"}, {"小米"}}, Widths), (std::vector<std::string>{"a", "小米"}));
}

}  // namespace
}  // namespace droplet
