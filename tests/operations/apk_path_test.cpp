#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "operations/apk_path.h"
#include "operations/file_probe.h"
#include "operations/known_packages.h"
#include "operations/operation_texts.h"
#include "tests/support/fake_tools.h"
#include "tests/tools/zip/zip_builder.h"
#include "tools/zip/zip_archive.h"

namespace droplet::test {
namespace {

TEST(ApkPath, NormalizesWhatThePathBoxHolds) {
  // None of these texts is meant to name an existing file, because such a text would be kept
  // untouched. Outer blanks and line ends go first, then one surrounding pair of quotes; a lone
  // opening quote stays.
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
  // Both names exist side by side, so trimming the blank too early would silently pick t.apk,
  // another file.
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

// The refusal of a file that is neither an APK nor a bundle: the sentence "“readme.txt”不是 APK 文件。"
// comes first as it is, what to do after it.
const std::string kNotApkAfterName =
    "不是 APK 文件。它里面既没有 AndroidManifest.xml，也没有 APK 文件，不是应用或安装包（.apks、.xapk、.apkm、.zip）。请指定 APK 文件或安装包。";

// Each case with the sentence the user reads; the table runs on every platform.
TEST(ApkPath, AcceptsOnlyExistingRegularFilesWithTheExtensionOfAnApkOrABundle) {
  TempDir dir;
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  const auto in = [&](const std::string& name) { return dir.Path() + sep + name; };
  dir.WriteFile("x.apk", "x");
  dir.WriteFile("X.APK", "x");
  dir.WriteFile("y.Apk", "x");
  for (const char* bundle : {"s.apks", "g.XAPK", "m.apkm", "b.Zip"}) dir.WriteFile(bundle, "x");
  dir.WriteFile("z.apk.txt", "x");
  dir.WriteFile(".apk", "x");
  std::filesystem::create_directory(in("apks"));
  dir.WriteFile(std::string("apks") + sep + "notes.txt", "x");
  std::filesystem::create_directory(in("a.apk"));
  const struct {
    std::string path;
    PathProblem problem;
    std::string message;
  } cases[] = {
      {in("x.apk"), PathProblem::None, ""},
      {in("X.APK"), PathProblem::None, ""},
      {in("y.Apk"), PathProblem::None, ""},
      {in("s.apks"), PathProblem::None, ""},
      {in("g.XAPK"), PathProblem::None, ""},
      {in("m.apkm"), PathProblem::None, ""},
      {in("b.Zip"), PathProblem::None, ""},
      {in("z.apk.txt"), PathProblem::NotApk, ""},
      {in("apks") + sep + "notes.txt", PathProblem::NotApk, "“" + in("apks") + sep + "notes.txt”" + kNotApkAfterName},
      {in(".apk"), PathProblem::NotApk, "“" + in(".apk") + "”" + kNotApkAfterName},
      {in("a.apk"), PathProblem::Folder, "“" + in("a.apk") + "”是文件夹，请指定其中的 APK 文件。"},
      {in("apks"), PathProblem::Folder, "“" + in("apks") + "”是文件夹，请指定其中的 APK 文件。"},
      {in("*.apk"), PathProblem::Wildcard, "“" + in("*.apk") + "”是通配符，不是一个文件，请指定一个具体的 APK 文件。"},
      {in("x.ap?"), PathProblem::Wildcard, "“" + in("x.ap?") + "”是通配符，不是一个文件，请指定一个具体的 APK 文件。"},
      {in("missing.apk"), PathProblem::NotFound, "指定文件不存在：“" + in("missing.apk") + "”，请检查路径是否正确。"},
      {"", PathProblem::Empty, "请指定APK文件"},
      {std::string(MaxPathBytes() - 4, 'a') + ".apk", PathProblem::TooLong, ""},
      {std::string(MaxPathBytes() - 5, 'a') + ".apk", PathProblem::NotFound, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExamineApkPath(c.path, SystemCodePage()), c.problem) << c.path;
    if (!c.message.empty()) {
      EXPECT_EQ(PathProblemText(c.problem, c.path), c.message);
    }
  }
}

// A file's kind by its content, whatever its name ends with: a zip whose root holds the manifest is
// an APK, one that holds APKs a bundle; the path check does not read names that say what they are.
// A file whose name says another kind than its content (a bundle named .apk, an APK named .apks)
// reaches the core through a stand-in of its content's kind; the core reads a bundle's own kind.
TEST(ApkPath, AFileIsAnApkOrABundleByItsContentWhateverItsNameEndsWith) {
  TempDir dir;
  const std::string apk = BuildZip({{"AndroidManifest.xml", "m"}, {"classes.dex", "d"}, {"res/x.png", "p"}});
  const std::string apks = BuildZip({{"toc.pb", "t"}, {"splits/base-master.apk", apk}});
  const std::string xapk = BuildZip({{"manifest.json", "{}"}, {"com.x.apk", apk}});
  const std::string apkm = BuildZip({{"base.apk", apk}, {"split_config.arm64_v8a.apk", apk}});
  const std::string zipOfApks = BuildZip({{"app.apk", apk}});
  constexpr std::optional<BundleKind> kAsItIs;
  const struct {
    const char* name;
    std::string content;
    BundleKind kind;
    PathProblem problem;
    std::optional<BundleKind> standIn;
  } cases[] = {
      {"Weather.apk.1", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
      {"Weather.apk(1)", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
      {"Weather", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
      {"readme.txt", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
      {"Game.apks.1", apks, BundleKind::Apks, PathProblem::None, BundleKind::Apks},
      {"Game (1)", xapk, BundleKind::Xapk, PathProblem::None, BundleKind::Xapk},
      {"Game.apkm.download", apkm, BundleKind::Apkm, PathProblem::None, BundleKind::Apkm},
      {"apps", zipOfApks, BundleKind::ZipOfApks, PathProblem::None, BundleKind::ZipOfApks},
      {"readme.txt", "just text", BundleKind::Unknown, PathProblem::NotApk, kAsItIs},
      {"photos", BuildZip({{"a.jpg", "j"}}), BundleKind::Unknown, PathProblem::NotApk, kAsItIs},
      // The manifest below the root is some other archive's; manifest.json alone holds no APK.
      {"nested", BuildZip({{"sub/AndroidManifest.xml", "m"}}), BundleKind::Unknown, PathProblem::NotApk, kAsItIs},
      {"extension", BuildZip({{"manifest.json", "{}"}, {"a.js", "j"}}), BundleKind::Unknown, PathProblem::NotApk, kAsItIs},
      {"cut", apk.substr(0, apk.size() - 30), BundleKind::Unknown, PathProblem::NotApk, kAsItIs},
      {"empty", "", BundleKind::Unknown, PathProblem::NotApk, kAsItIs},
      // By its name: an APK, read by no one here (the inspection says what it holds).
      {"named.apk", "just text", BundleKind::Unknown, PathProblem::None, kAsItIs},
      // Named as what it is.
      {"Weather.apk", apk, BundleKind::Apk, PathProblem::None, kAsItIs},
      {"Game.apks", apks, BundleKind::Apks, PathProblem::None, kAsItIs},
      {"Game.zip", apkm, BundleKind::Apkm, PathProblem::None, kAsItIs},
      {"Game.xapk", apks, BundleKind::Apks, PathProblem::None, kAsItIs},
      // Named as the other kind.
      {"Weather.apk", apks, BundleKind::Apks, PathProblem::None, BundleKind::Apks},
      {"Weather.APK", xapk, BundleKind::Xapk, PathProblem::None, BundleKind::Xapk},
      {"Weather.apk", zipOfApks, BundleKind::ZipOfApks, PathProblem::None, BundleKind::ZipOfApks},
      {"Weather.apks", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
      {"Weather.Xapk", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
      {"Weather.zip", apk, BundleKind::Apk, PathProblem::None, BundleKind::Apk},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = dir.WriteFile(std::to_string(n++) + "-" + c.name, c.content);
    EXPECT_EQ(FileKindByContent(path), c.kind) << c.name;
    EXPECT_EQ(ExamineApkPath(path, SystemCodePage()), c.problem) << c.name;
    EXPECT_EQ(StandInKind(path, SystemCodePage()), c.standIn) << c.name;
  }
  EXPECT_EQ(PathProblemText(PathProblem::NotApk, "readme.txt").rfind("“readme.txt”不是 APK 文件。", 0), 0u);
}

// The kind is read from the end record and the central directory alone: an archive whose entries'
// local headers are gone still tells its kind, and a directory beyond the bound is no APK's.
TEST(ApkPath, TheKindIsReadFromTheCentralDirectoryAloneAndBounded) {
  TempDir dir;
  std::string apk = BuildZip({{"AndroidManifest.xml", std::string(1000, 'm'), false}});
  apk.replace(0, 4, "XXXX");  // the first local header's signature
  const std::string path = dir.WriteFile("no-local-header", apk);
  EXPECT_EQ(FileKindByContent(path), BundleKind::Apk);
  EXPECT_FALSE(ListZip(path).ok);  // which extraction would refuse

  std::vector<ZipBuildEntry> many;
  for (int i = 0; i < (1 << 18) + 1; ++i) many.push_back({"f" + std::to_string(i), "", false});
  many.push_back({"AndroidManifest.xml", "m", false});
  EXPECT_EQ(FileKindByContent(dir.WriteFile("too-many", BuildZip(many))), BundleKind::Unknown);
}

#if !defined(_WIN32)
// Only a regular file is read: a pipe under any name could hold the reader for ever.
TEST(ApkPath, APipeUnderAnyNameIsNotRead) {
  TempDir dir;
  const std::string fifo = dir.Path() + "/pipe.apk.1";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ExamineApkPath(fifo, CodePage::Utf8), PathProblem::NotApk);
}
#endif

// Command-line tools commonly take an argument with a leading dash for an option; the absolute
// path begins with its folder instead.
TEST(ApkPath, ARelativeNameBeginningWithADashBecomesAnAbsolutePath) {
  TempDir dir;
  const std::string file = dir.WriteFile("-r.apk", "x");
  // The current folder belongs to the whole process. It is put back before TempDir goes out of
  // scope, and the checks in between are EXPECTs because a failed ASSERT would return and leave
  // later tests in the wrong folder.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  EXPECT_EQ(ExamineApkPath("-r.apk", SystemCodePage()), PathProblem::None);
  EXPECT_EQ(AbsolutePath("-r.apk"), file);
  EXPECT_EQ(AbsolutePath(file), file);
  std::filesystem::current_path(saved);
}

TEST(ApkPath, FindsTheFileNameOnCharacterBoundaries) {
  // In GBK "\x83\\" is one character whose second byte is '\\': the name is "\x83\\.apk".
  EXPECT_TRUE(HasApkExtension("C:\\d\\\x83\\.apk", CodePage::Gbk));
  EXPECT_FALSE(HasApkExtension("C:\\d\\\x83\\.apk", CodePage::SingleByte));  // there, the name is ".apk"
  EXPECT_TRUE(HasApkExtension("/home/u/\xE5\xAE\x89\xE8\xA3\x85.APK", CodePage::Utf8));
  EXPECT_FALSE(HasApkExtension("/home/u/x.apk.txt", CodePage::Utf8));
  // The ending .apks is refused here although ExamineApkPath accepts it: this function asks for a
  // single APK, not for a bundle.
  EXPECT_FALSE(HasApkExtension("/home/u/x.apks", CodePage::Utf8));
}

TEST(ApkPath, ANameThatIsNoUtf8IsNamedWithItsBytesShown) {
  // E9 opens a three-byte character in UTF-8, but a blank follows, so this one byte is invalid and
  // shown as \xE9, while the three bytes after the blank form a whole character and stay. No such
  // file is made, so the encoding has to be judged before existence.
  const std::string path = "/home/u/caf\xE9 \xE5\xAE\x89.apk";  // Latin-1 "é", then a whole "安"
  EXPECT_EQ(ExamineApkPath(path, CodePage::Utf8), PathProblem::NotUtf8);
  EXPECT_EQ(PathProblemText(PathProblem::NotUtf8, path),
            "文件名“/home/u/caf\\xE9 \xE5\xAE\x89.apk”不是有效的 UTF-8 编码，本程序无法使用。请将文件重命名后重试。");
}

#if !defined(_WIN32)
TEST(ApkPath, APipeNamedLikeAnApkIsNoRegularFile) {
  TempDir dir;
  const std::string fifo = dir.Path() + "/pipe.apk";
  // Without the pipe the next check would see a missing file, so the test stops here if it cannot
  // be made.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ExamineApkPath(fifo, CodePage::Utf8), PathProblem::NotRegularFile);
  EXPECT_EQ(PathProblemText(PathProblem::NotRegularFile, fifo), "“" + fifo + "”不是普通文件，请指定 APK 文件。");
}
#endif

TEST(KnownPackagesTest, ForgetsAFileThatChanged) {
  TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", "first");
  KnownPackages packages;
  EXPECT_EQ(packages.Last(), "");
  packages.Remember(apk, "com.example.a");
  EXPECT_EQ(packages.ForFile(apk), "com.example.a");
  EXPECT_EQ(packages.ForFile(dir.Path() + "/other.apk"), std::nullopt);
  // The new content also differs in length, so the change shows even where both writes get the
  // same file time.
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
  // Taken before the rename, so that the checks below can prove the two files alike in size and
  // time. What makes ForFile forget must then be something else that tells the files apart.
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
  // The facts from before the swap go along with the name. Without them the name would be tied to
  // the file that lies there now, which was never inspected.
  packages.Remember(apk, "com.example.a", {}, inspected);
  EXPECT_EQ(packages.ForFile(apk), std::nullopt);
  EXPECT_EQ(packages.Last(), "com.example.a");
}

}  // namespace
}  // namespace droplet::test
