// Files read and written through the system's own calls.
#include <gtest/gtest.h>

#include "tests/support/fake_tools.h"
#include "tools/file_io.h"

namespace droplet::test {
namespace {

TEST(FileIoTest, ReadsAtAnyOffsetAndStopsAtTheEnd) {
  TempDir temp;
  // The explicit length of 13 keeps the zero byte at offset 10 and the two letters after it; built
  // from the literal alone, the string would end at 10 bytes.
  InputFile file(temp.WriteFile("data.bin", std::string("0123456789\0ab", 13)));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 13u);
  struct Case {
    std::uint64_t offset;
    std::size_t count;
    std::string read;
  };
  // At offset 11 just two of the 13 bytes are left, so asking for 10 gives "ab". Offset 13 is the
  // end itself and 40 lies past it: both read nothing.
  for (const Case& c : {Case{0, 4, "0123"}, Case{9, 4, std::string("9\0ab", 4)}, Case{11, 10, "ab"}, Case{13, 1, ""},
                        Case{40, 1, ""}}) {
    char buffer[16] = {};
    const std::size_t got = file.ReadAt(c.offset, buffer, c.count);
    EXPECT_EQ(std::string(buffer, got), c.read) << "at " << c.offset;
  }
}

TEST(FileIoTest, AFolderOrAMissingFileIsNoInputFile) {
  TempDir temp;
  EXPECT_FALSE(InputFile(temp.Path() + "/missing").IsOpen());
  EXPECT_FALSE(InputFile(temp.Path()).IsOpen());
  EXPECT_FALSE(ReadWholeFile(temp.Path() + "/missing", 100));
}

TEST(FileIoTest, WritesReplaceTheFileAndAreReadBackWholeUpToTheBound) {
  TempDir temp;
  const std::string path = temp.WriteFile("out.txt", "an older and longer text");
  OutputFile out(path);
  ASSERT_TRUE(out.IsOpen());
  EXPECT_TRUE(out.Write("new ", 4));
  EXPECT_TRUE(out.Write("text", 4));
  EXPECT_TRUE(out.Close());
  // The bound is inclusive: eight bytes fit a bound of 8. Had the 24 bytes of the older text not
  // been cut, the file would be too large here.
  EXPECT_EQ(ReadWholeFile(path, 8), "new text");
  EXPECT_FALSE(ReadWholeFile(path, 7));  // larger than asked for
}

TEST(FileIoTest, AFileInAMissingFolderIsNotMadeAndTakesNoWrites) {
  TempDir temp;
  OutputFile out(temp.Path() + "/no-such-folder/out.txt");
  EXPECT_FALSE(out.IsOpen());
  EXPECT_FALSE(out.Write("x", 1));
  // Close also reports failure when no file was ever opened.
  EXPECT_FALSE(out.Close());
}

}  // namespace
}  // namespace droplet::test
