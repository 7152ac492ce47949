/*
 * Checks the whole message shown for a failed file dialog, where the code appears as 0x and
 * uppercase hex digits.
 */
#include "ui/dialog_texts.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

TEST(DialogTextsTest, TheFileDialogsErrorCodeIsHexadecimalWithoutLeadingZeros) {
  const struct {
    unsigned long code;
    // Zero must keep one digit, and 0x3003 must not be padded to 0x00003003; 0x80004005 fills all
    // eight digits of 32 bits.
    const char* shown;
  } cases[] = {{0x0, "0x0"}, {0x3003, "0x3003"}, {0xFFFF, "0xFFFF"}, {0x80004005, "0x80004005"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileDialogFailedText(c.code), std::string("无法打开选择文件的窗口（错误 ") + c.shown +
                                                "）。请把文件拖放到窗口中，或在路径框中输入路径后按回车。")
        << c.shown;
  }
}

}  // namespace
}  // namespace droplet
