// The stand-ins' clean-up and links. A program of its own: under Wine the test's links are Unix
// ones, made by starting Unix programs, after which this process cannot make dialogs any more when
// the wineserver outlives it; so no dialog test shares its process.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "tests/support/fake_tools.h"
#include "tests/support/links.h"
#include "tests/support/whole_file.h"
#include "tests/ui/dialog_driver_win32.h"
#include "ui/win32/path_aliases_win32.h"

namespace droplet::test {
namespace {

constexpr const char* kContent = "PK\x03\x04 the very bytes";

// A link in the folder of an ended run goes as a link: the folder and the file it points to stay.
// (Under Wine 8 a link is a Unix one, which Wine cannot remove: there the link and so its run's
// folder stay, and only that nothing is deleted through it is seen.)
TEST(PathAliases, LinksInTheFolderOfAnEndedRunAreNotFollowed) {
  TempDir dir;
  const std::wstring root = WidenAscii(dir.Path()) + L"\\aliases";
  const std::wstring ended = root + L"\\run-ended";
  const std::wstring outside = WidenAscii(dir.Path()) + L"\\outside";
  for (const std::wstring& folder : {root, ended, outside}) CreateDirectoryW(folder.c_str(), nullptr);
  WriteWideNamedFile(ended + L"\\in-use", "");
  WriteWideNamedFile(outside + L"\\kept.apk", kContent);
  const TestLink folderLink(ended + L"\\to-folder", outside);
  const LinkKind links = folderLink.Kind();
  ASSERT_NE(links, LinkKind::None);
  std::optional<TestLink> fileLink;
  if (links == LinkKind::Native) {
    fileLink.emplace(ended + L"\\to-file.apk", outside + L"\\kept.apk");
    ASSERT_EQ(fileLink->Kind(), LinkKind::Native);
  }

  const PathAliasesWin32 next(PathAliasOptions{root, false});
  EXPECT_EQ(ReadWholeFile(dir.Path() + "\\outside\\kept.apk"), kContent);
  EXPECT_NE(GetFileAttributesW(outside.c_str()), INVALID_FILE_ATTRIBUTES);
  if (links == LinkKind::Native) {
    EXPECT_EQ(GetFileAttributesW(ended.c_str()), INVALID_FILE_ATTRIBUTES);
  }
}

}  // namespace
}  // namespace droplet::test
