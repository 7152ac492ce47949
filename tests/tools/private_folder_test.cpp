// The private folder for unpacked files: its own, gone with its owner, and the folders that ended
// runs left behind (a crash) removed when the next one is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/fake_tools.h"
#include "tests/support/links.h"
#include "tests/support/test_env.h"
#include "tools/private_folder.h"

namespace droplet::test {
namespace {

namespace fs = std::filesystem;

fs::path FolderWithAFile(const fs::path& path) {
  fs::create_directory(path);
  std::ofstream(path / "1.apk") << "split";
  return path;
}

TEST(PrivateFolderTest, GoesWithItsOwnerAndTakesTheFoldersOfEndedRunsAlong) {
  TempDir temp;
  // Where each platform takes its temporary folder from.
  const ScopedEnvVar tmpdir("TMPDIR", temp.Path()), tmp("TMP", temp.Path()), tempVar("TEMP", temp.Path());
  std::unique_ptr<PrivateFolder> live = PrivateFolder::Create();  // this run's: its owner is alive
  ASSERT_TRUE(live);
  EXPECT_TRUE(fs::equivalent(fs::path(live->Path()).parent_path(), temp.Path()));
  // No process has this id (beyond Linux's largest, and no multiple of 4 as Windows' are).
  const fs::path ended = FolderWithAFile(fs::path(temp.Path()) / "droplet-bundle-999999998-abc123");
  const fs::path notOurs = FolderWithAFile(fs::path(temp.Path()) / "droplet-bundle-notes");

  std::unique_ptr<PrivateFolder> next = PrivateFolder::Create();
  ASSERT_TRUE(next);
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::exists(live->Path()));
  EXPECT_TRUE(fs::exists(notOurs / "1.apk"));

  std::ofstream(next->FileFor("2.apk")) << "split";
  const std::string path = next->Path();
  next.reset();
  EXPECT_FALSE(fs::exists(path));
}

// Links that an ended run's folder holds go as links: the folder and the file they point to stay.
// (Under Wine 8 the links are Unix ones: Wine cannot remove one to a folder, and it shows one to a
// file as that file and deletes the file through it, so there only the folder link is tried.)
TEST(PrivateFolderTest, TheFolderOfAnEndedRunLosesItsLinksButNotWhatTheyPointTo) {
  TempDir temp;
  const ScopedEnvVar tmpdir("TMPDIR", temp.Path()), tmp("TMP", temp.Path()), tempVar("TEMP", temp.Path());
  const fs::path outside = FolderWithAFile(fs::path(temp.Path()) / "outside");
  const fs::path ended = FolderWithAFile(fs::path(temp.Path()) / "droplet-bundle-999999998-abc123");
  const TestLink folderLink(ended / "to-folder", outside);
  const LinkKind links = folderLink.Kind();
  ASSERT_NE(links, LinkKind::None);
  std::optional<TestLink> fileLink;
  if (links == LinkKind::Native) {
    fileLink.emplace(ended / "to-file.apk", outside / "1.apk");
    ASSERT_EQ(fileLink->Kind(), LinkKind::Native);
  }

  ASSERT_TRUE(PrivateFolder::Create());
  EXPECT_TRUE(fs::exists(outside / "1.apk"));
  EXPECT_FALSE(fs::exists(ended / "1.apk"));
  if (links == LinkKind::Native) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(ended)));
  }
}

}  // namespace
}  // namespace droplet::test
