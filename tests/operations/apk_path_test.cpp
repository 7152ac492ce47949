#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "operations/apk_path.h"
#include "operations/file_probe.h"
#include "operations/known_packages.h"
#include "tests/support/fake_tools.h"

namespace droplet::test {
namespace {

TEST(ApkPath, NormalizesWhatThePathBoxHolds) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\a\\b.apk", "C:\\a\\b.apk"},
      {"  C:\\a b\\c.apk\r\n", "C:\\a b\\c.apk"},
      {"\"C:\\a b\\c.apk\"", "C:\\a b\\c.apk"},
      {"\r\n\"/home/u/x.apk\"\n", "/home/u/x.apk"},
      {"\"\"", ""},
      {"\"only-one.apk", "\"only-one.apk"},
  };
  for (const auto& [text, path] : cases) EXPECT_EQ(NormalizePathText(text), path) << text;
}

// Blanks and quotes can be part of a name: the text is trimmed only while it names nothing. (On
// Windows "t.apk " names t.apk itself, so the text stays as it is there too.)
TEST(ApkPath, KeepsTheTextAsItIsWhenItNamesAFile) {
  TempDir dir;
  const std::string plain = dir.WriteFile("t.apk", "plain");
  const std::string blank = dir.WriteFile("t.apk ", "trailing blank");
  const std::string other = dir.WriteFile("u.apk", "x");
  const std::pair<std::string, std::string> cases[] = {
      {blank, blank},
      {plain, plain},
      {"  " + other + "\r\n", other},
      {"\"" + other + "\"", other},
      {" \"" + other + "\" ", other},
  };
  for (const auto& [text, path] : cases) EXPECT_EQ(NormalizePathText(text), path) << text;
}

TEST(ApkPath, ChecksTheWordTheLengthAndTheFile) {
  TempDir dir;
  const std::string apk = dir.WriteFile("app.apk", "x");
  const std::string folderNamedApk = dir.Path() + "/apks";
  std::filesystem::create_directory(folderNamedApk);
  dir.WriteFile("apks/inside.txt", "x");
  const struct {
    std::string path;
    PathProblem problem;
  } cases[] = {
      {apk, PathProblem::None},
      {folderNamedApk, PathProblem::None},         // an existing folder passes
      {folderNamedApk + "/inside.txt", PathProblem::None},  // "apk" in a folder name counts
      {dir.Path() + "/APP.APK", PathProblem::NoApk},
      {dir.Path() + "/missing.apk", PathProblem::NotFound},
      {std::string(MaxPathBytes() - 3, 'a') + "apk", PathProblem::TooLong},
      {std::string(MaxPathBytes() - 4, 'a') + "apk", PathProblem::NotFound},
      {"文件路径", PathProblem::NoApk},
  };
  for (const auto& c : cases) EXPECT_EQ(ExamineApkPath(c.path, SystemCodePage()), c.problem) << c.path;
}

TEST(ApkPath, FindsApkOnlyOnCharacterBoundaries) {
  // "\x81" + "apk": the 'a' is the trail byte of a GBK character, so no "apk" begins there.
  EXPECT_EQ(ExamineApkPath("x\x81" "apk", CodePage::Gbk), PathProblem::NoApk);
  EXPECT_EQ(ExamineApkPath("x\x81" "apk", CodePage::SingleByte), PathProblem::NotFound);
}

TEST(KnownPackagesTest, ForgetsAFileThatChanged) {
  TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", "first");
  KnownPackages packages;
  EXPECT_EQ(packages.Last(), "");
  packages.Remember(apk, "com.example.a");
  EXPECT_EQ(packages.ForFile(apk), "com.example.a");
  EXPECT_EQ(packages.ForFile(dir.Path() + "/other.apk"), std::nullopt);
  dir.WriteFile("a.apk", "a different, longer content");
  EXPECT_EQ(packages.ForFile(apk), std::nullopt);
  EXPECT_EQ(packages.Last(), "com.example.a");
}

TEST(KnownPackagesTest, ForgetsAFileReplacedUnderTheSameNameSizeAndTime) {
  TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", "first");
  const std::string replacement = dir.WriteFile("b.apk", "other");  // the same size
  // Whole seconds: some runtimes set a file's time only to the second.
  const auto when = std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(apk));
  std::filesystem::last_write_time(apk, when);
  std::filesystem::last_write_time(replacement, when);
  KnownPackages packages;
  packages.Remember(apk, "com.example.a");
  const std::optional<FileFacts> before = ProbePath(apk);
  std::filesystem::rename(replacement, apk);
  const std::optional<FileFacts> after = ProbePath(apk);
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(before->identified && after->identified);
  EXPECT_EQ(before->size, after->size);
  EXPECT_EQ(before->modified, after->modified);
  EXPECT_EQ(packages.ForFile(apk), std::nullopt);
}

TEST(KnownPackagesTest, AFileChangedDuringItsInspectionIsNotKnown) {
  TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", "first");
  const std::optional<FileFacts> inspected = ProbePath(apk);
  const std::string replacement = dir.WriteFile("b.apk", "other");
  std::filesystem::rename(replacement, apk);
  KnownPackages packages;
  packages.Remember(apk, "com.example.a", inspected);
  EXPECT_EQ(packages.ForFile(apk), std::nullopt);
  EXPECT_EQ(packages.Last(), "com.example.a");
}

}  // namespace
}  // namespace droplet::test
