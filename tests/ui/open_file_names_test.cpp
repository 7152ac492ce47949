// The open-file dialog's buffer read as paths, within its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/open_file_names.h"

namespace droplet {
namespace {

using Paths = std::vector<std::wstring>;

TEST(OpenFileNamesTest, OneFileOrAFolderAndItsNamesWithinTheBuffer) {
  using namespace std::string_view_literals;
  const struct {
    const char* what;
    std::wstring_view buffer;
    Paths paths;
  } cases[] = {
      {"one file: its whole path", L"C:\\apps\\x.apk\0\0"sv, {L"C:\\apps\\x.apk"}},
      {"several: the folder, then the names", L"C:\\apps\0x.apk\0y.apks\0\0"sv, {L"C:\\apps\\x.apk", L"C:\\apps\\y.apks"}},
      {"in a drive's root", L"C:\\\0x.apk\0y.xapk\0\0"sv, {L"C:\\x.apk", L"C:\\y.xapk"}},
      {"a name cut short by the buffer's end", L"C:\\apps\0x.apk\0y.ap"sv, {L"C:\\apps\\x.apk"}},
      {"a path cut short", L"C:\\apps\\x.a"sv, {}},
      {"nothing", L""sv, {}},
      {"what follows the closing NUL", L"C:\\x.apk\0\0D:\\old.apk\0\0"sv, {L"C:\\x.apk"}},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFileNames(c.buffer), c.paths) << c.what;
}

}  // namespace
}  // namespace droplet
