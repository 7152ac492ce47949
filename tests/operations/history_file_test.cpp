// The history file: its lines as a user reads them, the bound and the file moved aside, a link in
// its place, and the user's data folder it lies in.
#include "operations/history_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/support/links.h"
#include "tests/support/test_env.h"

namespace droplet {
namespace {

namespace fs = std::filesystem;

// What the file holds as written: on Windows a byte order mark first and CR LF line ends, for Notepad.
#ifdef _WIN32
constexpr std::string_view kFileStart = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kFileStart = "";
constexpr std::string_view kLineEnd = "\n";
#endif

// Expected texts in UTF-8 on every platform (the test's own literals are in the code page).
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Joins the lines as the file holds them, with a line end after the last one too. The start mark
// is left out, so a test that compares a whole file puts kFileStart in front itself.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(kLineEnd);
  return text;
}

// Binary mode keeps the byte order mark and CR LF as stored, so the comparisons are byte for byte.
// A file that cannot be opened reads as "", just like an empty one.
std::string Read(const std::string& utf8Path) {
  std::ifstream in(fs::u8path(utf8Path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// HistoryFilePathsIn gives UTF-8 while the messages quote paths in the code page, so expected
// messages pass their path through here. The conversion works in place, hence the parameter by
// value.
std::string InCodePage(std::string utf8) {
  ConvertUtf8ToAnsi(utf8);
  return utf8;
}

// The order of a directory_iterator is unspecified, so the names are sorted by bytes: "操作记录.1.txt"
// comes before "操作记录.txt" because '1' is less than 't'.
std::vector<std::string> Names(const std::string& utf8Folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::u8path(utf8Folder))) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class HistoryFileTest : public ::testing::Test {
 protected:
  std::shared_ptr<OperationHistory> History(std::uint64_t bound = kHistoryBound) {
    // The clock stands still, and its one-digit month, day, hour, minute and second make line_
    // check the padding with zeros.
    return HistoryFile({.folder = folder_, .bound = bound, .now = [] { return LocalTime{2027, 1, 4, 9, 5, 3}; }});
  }
  std::string File() const { return HistoryFilePathsIn(folder_)->file; }
  std::string Rotated() const { return HistoryFilePathsIn(folder_)->rotated; }

  test::TempDir scratch_;
  // Neither of the two folder levels is created here, so the first Keep has to make both. scratch_
  // must stay declared above, since this initializer uses its path.
  std::string folder_ = UserDataPath(UserDataPath(scratch_.Path(), "data"), "droplet");
  // The first and last fields are empty: line_ expects the clock's time in the one place and a
  // dash in the other.
  const HistoryEntry entry_{"", "/apks/天气.apk", "Tablet", "S2", "安装", "成功", ""};
  const std::string line_ = U8(u8"2027-01-04 09:05:03\t/apks/天气.apk\tTablet（S2）\t安装\t成功\t—");
  const std::string header_ = U8(u8"时间\t文件\t设备\t操作\t结果\t原因");
};

TEST_F(HistoryFileTest, IsMadeWithItsFoldersAndAHeaderThenGrowsByALinePerOutcome) {
  const std::shared_ptr<OperationHistory> history = History();
  EXPECT_EQ(history->Keep(entry_), "");
  HistoryEntry failed = entry_;
  failed.result = "失败";
  failed.cause = "设备存储空间不足。";
  EXPECT_EQ(history->Keep(failed), "");
  // The header is expected once although Keep ran twice, so the second call must add to the file
  // rather than start it again.
  EXPECT_EQ(Read(File()), std::string(kFileStart) +
                              Lines({header_, line_, U8(u8"2027-01-04 09:05:03\t/apks/天气.apk\tTablet（S2）\t安装\t失败\t设备存储空间不足。")}));
  EXPECT_EQ(history->KeptText(), "结果已记入操作记录：" + InCodePage(File()));
  EXPECT_TRUE(File().ends_with(U8(u8"操作记录.txt")));
  EXPECT_TRUE(Rotated().ends_with(U8(u8"操作记录.1.txt")));
}

TEST_F(HistoryFileTest, AFileThatWouldPassTheBoundIsMovedAsideAndOnlyTwoRemain) {
  const std::uint64_t bound = 300;
  {  // a file of exactly the bound: the next line would pass it
    fs::create_directories(fs::u8path(folder_));
    std::ofstream out(fs::u8path(File()), std::ios::binary);
    out << std::string(bound, 'x');
  }
  const std::shared_ptr<OperationHistory> history = History(bound);
  EXPECT_EQ(history->Keep(entry_), "");
  EXPECT_EQ(Read(Rotated()), std::string(bound, 'x'));
  const std::string fresh = std::string(kFileStart) + Lines({header_, line_});
  EXPECT_EQ(Read(File()), fresh);

  // Lines go on into the new file while they fit; the one that does not moves it over the older one.
  std::string grown = fresh;
  // Sizes are in bytes. With LF ends the header line takes 42 and an outcome 70, so the file grows
  // from 112 to 182 and 252; another would make 322, past 300, and the loop ends. A file of
  // exactly the bound still fits.
  while (grown.size() + line_.size() + kLineEnd.size() <= bound) {
    ASSERT_EQ(history->Keep(entry_), "");
    grown += Lines({line_});
  }
  EXPECT_EQ(Read(File()), grown);
  EXPECT_EQ(history->Keep(entry_), "");
  // The second move replaces the file of 'x' that the first one left under this name.
  EXPECT_EQ(Read(Rotated()), grown);
  EXPECT_EQ(Read(File()), fresh);
  EXPECT_EQ(Names(folder_), (std::vector<std::string>{U8(u8"操作记录.1.txt"), U8(u8"操作记录.txt")}));
}

TEST_F(HistoryFileTest, ALinkOrAFolderInPlaceOfTheFileIsLeftAloneAndSaidInALine) {
  const std::string elsewhere = scratch_.WriteFile("elsewhere.txt", "mine");
  fs::create_directories(fs::u8path(folder_));
  const std::string notRegular = "操作记录没有写入：“" + InCodePage(File()) + "”不是普通文件（可能是链接）。请把它移走或删除，下次的结果就会记入。";
  {
    test::TestLink link(fs::u8path(File()), fs::u8path(elsewhere));
    // The skip returns from the whole test, so the folder case below does not run either.
    if (link.Kind() != test::LinkKind::Native) GTEST_SKIP() << "no link of the system's own can be made here";
    EXPECT_EQ(History()->Keep(entry_), notRegular);
    EXPECT_EQ(Read(elsewhere), "mine");
  }
  // remove does not throw when nothing is there, so this works whether or not the link went with
  // its scope.
  fs::remove(fs::u8path(File()));
  fs::create_directory(fs::u8path(File()));
  EXPECT_EQ(History()->Keep(entry_), notRegular);
}

TEST_F(HistoryFileTest, AFolderThatCannotBeMadeIsSaidInALine) {
  // The file takes the name of the upper folder level, so the folders below it cannot be created.
  const std::string blocker = scratch_.WriteFile("data", "a file where the folder would be");
  EXPECT_EQ(History()->Keep(entry_), "操作记录没有写入“" + InCodePage(File()) + "”。请检查磁盘空间和该文件夹的权限，下次的结果就会记入。");
}

TEST(HistoryFilePaths, LieInTheUsersDataFolder) {
  test::TempDir home;
#ifdef _WIN32
  const test::ScopedEnvVar localData("LOCALAPPDATA", home.Path());
  EXPECT_EQ(HistoryFilePathsIn(std::nullopt)->file, home.Path() + U8(u8"\\Droplet\\操作记录.txt"));
  const test::ScopedEnvVar none("LOCALAPPDATA", "");
#else
  const test::ScopedEnvVar data("XDG_DATA_HOME", home.Path() + "/data");
  EXPECT_EQ(HistoryFilePathsIn(std::nullopt)->file, home.Path() + U8(u8"/data/droplet/操作记录.txt"));
  const test::ScopedEnvVar homeVar("HOME", home.Path());
  const test::ScopedEnvVar relative("XDG_DATA_HOME", "relative");  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(HistoryFilePathsIn(std::nullopt)->rotated, home.Path() + U8(u8"/.local/share/droplet/操作记录.1.txt"));
  // With the relative XDG_DATA_HOME still in force and HOME now empty, neither variable yields a
  // folder.
  const test::ScopedEnvVar none("HOME", "");
#endif
  EXPECT_FALSE(HistoryFilePathsIn(std::nullopt));
  // Without a folder the history can still be made; the trouble comes as the text Keep returns,
  // even for an empty entry.
  EXPECT_EQ(HistoryFile()->Keep({}), history_texts::NoFolderText());
}

}  // namespace
}  // namespace droplet
