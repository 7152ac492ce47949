/*
 * Checks where a tool is looked for: the program's own folder first, then the absolute folders on
 * PATH, and never the current folder. The tests copy the fake adb into temporary folders, point
 * PATH at them and compare the path found. PATH, the current folder and the program's folder are
 * shared by the whole process, so scoped objects put them back when a test ends.
 */
#include "tools/tool_locator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/fake_tools.h"
#include "tools/command_runner.h"

namespace droplet {
namespace {

namespace fs = std::filesystem;
using test::FakeTools;
using test::ScopedEnvVar;
using test::TempDir;

std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }

// The fake adb's file name here: "adb" or "adb.exe".
std::string FakeAdbFileName() { return FileName(LocateTool("adb").value()); }

// An empty entry after the first is kept: {".", "", "tools"} with ':' gives ".::tools". An empty
// first entry would vanish, since the separator is added only once the path has text.
std::string PathOf(const std::vector<std::string>& folders) {
  std::string path;
  for (const std::string& folder : folders) path += (path.empty() ? "" : std::string(1, test::PathListSeparator())) + folder;
  return path;
}

class ScopedCurrentFolder {
 public:
  // The old folder is saved before the change, and the destructor returns to it.
  explicit ScopedCurrentFolder(const std::string& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
  ~ScopedCurrentFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

// Removes a file when the test ends, however it ends.
struct ScopedFile {
  std::string path;
  ~ScopedFile() {
    // The error_code overload keeps the destructor from throwing, also when the file was never
    // made.
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

TEST(LocateTool, FindsTheToolOnPath) {
  FakeTools fake;
  const std::optional<std::string> adb = LocateTool("adb");
  ASSERT_TRUE(adb.has_value());
  EXPECT_EQ(fs::path(*adb).parent_path(), fs::path(test::FakeToolsBinDir()));
  EXPECT_FALSE(LocateTool("droplet-no-such-tool").has_value());
  EXPECT_FALSE(LocateTool("").has_value());
}

TEST(LocateTool, ProgramFolderComesBeforePath) {
  FakeTools fake;
  const std::string fakeAdb = LocateTool("adb").value();
  // Keeps what follows the last "adb" of the path: ".exe" from "adb.exe", nothing from "adb". The
  // probe can then be found by its bare name on either platform.
  const std::string name = "droplet-locator-probe" + fakeAdb.substr(fakeAdb.rfind("adb") + 3);
  TempDir onPath;
  fs::copy_file(fakeAdb, onPath.Path() + "/" + name);
  // Declared before the copy, so that the file is removed even if a later step throws or an
  // assertion returns early.
  ScopedFile own{ProgramFolder() + "/" + name};
  fs::copy_file(fakeAdb, own.path, fs::copy_options::overwrite_existing);
  // PATH now holds a working copy too, so only the search order decides which one is found.
  ScopedEnvVar path("PATH", PathOf({onPath.Path()}));

  const std::optional<std::string> found = LocateTool("droplet-locator-probe");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(fs::path(*found).parent_path(), fs::path(ProgramFolder()));
}

// An adb lying in the current folder (beside a downloaded APK, say) is never run, nor one that a
// relative PATH entry points at, nor a folder of that name.
TEST(LocateTool, NeverTheCurrentFolderNorRelativeEntriesNorFolders) {
  FakeTools fake;
  const std::string fakeAdb = LocateTool("adb").value();
  // Both names must be taken before PATH changes: they come from LocateTool, and value() throws
  // when nothing is found.
  const std::string adbFile = FakeAdbFileName();
  TempDir current;
  fs::copy_file(fakeAdb, current.Path() + "/" + adbFile);
  fs::create_directory(current.Path() + "/tools");
  fs::copy_file(fakeAdb, current.Path() + "/tools/" + adbFile);
  TempDir withFolder;
  fs::create_directory(withFolder.Path() + "/" + adbFile);

  ScopedEnvVar path("PATH", PathOf({".", "", "tools", withFolder.Path()}));
  // Declared after the temporary folder and so destroyed before it: the process has left the
  // folder by the time it goes, as Windows does not remove a process's current folder.
  ScopedCurrentFolder inside(current.Path());
  EXPECT_FALSE(LocateTool("adb").has_value());
  // The runner must refuse as well, not fall back on the system's own search, which could look in
  // the current folder.
  const Capture capture = RunCommandCapture({"adb", {"devices"}});
  EXPECT_EQ(capture.start, StartResult::ToolNotFound);
  EXPECT_TRUE(fake.Calls("adb").empty()) << "an adb outside the searched folders ran";
}

TEST(LocateTool, PathEntryWithATrailingSeparator) {
  FakeTools fake;
  const std::string bin = test::FakeToolsBinDir() + static_cast<char>(fs::path::preferred_separator);
  ScopedEnvVar path("PATH", bin);
  const std::optional<std::string> adb = LocateTool("adb");
  ASSERT_TRUE(adb.has_value());
  // Compared as text: the entry's own separator is used and no second one is added.
  EXPECT_EQ(*adb, bin + FakeAdbFileName());
}

}  // namespace
}  // namespace droplet
