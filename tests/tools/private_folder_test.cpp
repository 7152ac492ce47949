// The private folder for unpacked files: its own, gone with its owner, and the folders that ended
// runs left behind (a crash) removed when the next one is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fake_tools.h"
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

}  // namespace
}  // namespace droplet::test
