// The Linux association in a temporary home: the desktop entry, mimeapps.list, and what the desktop's
// own tool (xdg-mime) makes of them.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "association/apk_association.h"
#include "association/association_texts.h"
#include "association/desktop_entry.h"
#include "tests/support/fake_tools.h"
#include "tests/support/isolated_desktop_posix.h"
#include "tests/support/whole_file.h"

namespace droplet {
namespace {

using test::ReadWholeFile;
using test::ScopedEnvVar;
using test::SetEnvVar;
using test::TempDir;

const std::string kProgram = "/opt/Droplet Tools/droplet";
const std::string kSuccess = "已将 .apk 文件关联到本程序。安装包 .apks、.xapk、.apkm 文件也已关联到本程序。";
// The defaults this program writes, after a list's own lines.
const std::string kOurDefaults =
    "application/vnd.android.package-archive=droplet.desktop;\n"
    "application/x-apks=droplet.desktop;\n"
    "application/x-xapk=droplet.desktop;\n"
    "application/x-apkm=droplet.desktop;\n";

// The order of the names is unspecified, so callers compare a single name or only the count.
// Hidden files are included, which lets leftover temporary files show up.
std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// lstat does not follow links, so a dangling link counts as existing, and a pipe is examined
// without being opened.
bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The standard output of a fixed command line, run with this process's environment.
std::string Output(const char* command) {
  std::string output;
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return output;
  // Lines longer than 255 characters arrive in several pieces, which the loop simply joins.
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
  // Waits for the command to end. Its exit status is dropped, so callers judge by the text alone.
  pclose(pipe);
  return output;
}

std::string DefaultForApk() { return Output("xdg-mime query default application/vnd.android.package-archive 2>&1"); }
std::string DefaultFor(const std::string& type) { return Output(("xdg-mime query default " + type + " 2>&1").c_str()); }

// Gives each test its own home, data and configuration folders below one temporary root. The
// folders do not exist at first: tests that need one create it, and the others leave that to
// AssociateApkFiles.
class XdgAssociation : public ::testing::Test {
 protected:
  std::string DesktopEntry() const { return data_ + "/applications/droplet.desktop"; }
  std::string MimeAppsList() const { return config_ + "/mimeapps.list"; }

  // Must stay the first member: the paths below are initialised from it in declaration order, and
  // as the last one destroyed it outlives `desktop_`.
  TempDir temp_;
  const std::string home_ = temp_.Path() + "/home";
  const std::string data_ = temp_.Path() + "/data";
  const std::string config_ = temp_.Path() + "/config";
  // No desktop session and no system folders, so that xdg-mime reads only the files written here.
  test::IsolatedDesktop desktop_{temp_.Path()};
};

TEST_F(XdgAssociation, FreshHomeGetsDesktopEntryAndDefault) {
  // Every character the Exec= line gives a meaning, so that the validator checks their escapes.
  const std::string program = "/opt/Droplet \"1\" $HOME `id` \\ 100%/工具/droplet";
  EXPECT_EQ(AssociateApkFiles(program).line, kSuccess);

  EXPECT_EQ(ReadWholeFile(DesktopEntry()), DesktopEntryText(program));
  EXPECT_EQ(ReadWholeFile(MimeAppsList()), "[Default Applications]\n" + kOurDefaults);
  EXPECT_EQ(DefaultForApk(), "droplet.desktop\n");
  EXPECT_EQ(Output(("desktop-file-validate '" + DesktopEntry() + "' 2>&1").c_str()), "");
  // The bundles' kinds are known to the user's MIME database by their names, and open with Droplet.
  const std::string globs = ReadWholeFile(data_ + "/mime/globs2");
  for (const char* kind : {"apks", "xapk", "apkm"}) {
    SCOPED_TRACE(kind);
    EXPECT_NE(globs.find(std::string(":application/x-") + kind + ":*." + kind + "\n"), std::string::npos) << globs;
    EXPECT_EQ(DefaultFor(std::string("application/x-") + kind), "droplet.desktop\n");
  }
  EXPECT_EQ(FileNames(config_), std::vector<std::string>{"mimeapps.list"});  // no temporary file left
}

TEST_F(XdgAssociation, DefaultsBelowHomeWhenXdgFoldersAreUnset) {
  // An empty variable must count as unset, as the XDG rules say, or the paths would start at the
  // root folder.
  SetEnvVar("XDG_DATA_HOME", "");
  SetEnvVar("XDG_CONFIG_HOME", "");
  EXPECT_EQ(AssociateApkFiles(kProgram).line, kSuccess);
  EXPECT_TRUE(Exists(home_ + "/.local/share/applications/droplet.desktop"));
  EXPECT_TRUE(Exists(home_ + "/.config/mimeapps.list"));
  EXPECT_EQ(DefaultForApk(), "droplet.desktop\n");
}

TEST_F(XdgAssociation, ExistingMimeAppsListKeepsEverythingElse) {
  const std::string before =
      "# my settings\n"
      "[Default Applications]\n"
      "text/plain=org.gnome.gedit.desktop;\n"
      "application/vnd.android.package-archive=org.gnome.FileRoller.desktop;\n"
      "\n"
      "[Added Associations]\n"
      "image/png=org.gnome.eog.desktop;gimp.desktop;\n";
  ASSERT_EQ(mkdir(config_.c_str(), 0755), 0);
  { std::ofstream(MimeAppsList(), std::ios::binary) << before; }
  // An installed application for APK files, the default until now.
  ASSERT_EQ(mkdir(data_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((data_ + "/applications").c_str(), 0755), 0);
  {
    std::ofstream(data_ + "/applications/org.gnome.FileRoller.desktop")
        << "[Desktop Entry]\nType=Application\nName=Archives\nExec=file-roller %U\n"
           "MimeType=application/vnd.android.package-archive;\n";
  }
  ASSERT_EQ(DefaultForApk(), "org.gnome.FileRoller.desktop\n");

  EXPECT_EQ(AssociateApkFiles(kProgram).line, kSuccess);

  EXPECT_EQ(ReadWholeFile(MimeAppsList()),
            "# my settings\n"
            "[Default Applications]\n"
            "text/plain=org.gnome.gedit.desktop;\n" +
                kOurDefaults +
                "\n"
            "[Added Associations]\n"
            "image/png=org.gnome.eog.desktop;gimp.desktop;\n");
  EXPECT_EQ(DefaultForApk(), "droplet.desktop\n");
}

// A mimeapps.list kept elsewhere and linked in (as dotfile managers do) is updated where it lies.
TEST_F(XdgAssociation, LinkedMimeAppsListStaysALink) {
  ASSERT_EQ(mkdir(config_.c_str(), 0755), 0);
  const std::string kept = temp_.WriteFile("kept-mimeapps.list", "[Added Associations]\ntext/plain=a.desktop;\n");
  ASSERT_EQ(symlink(kept.c_str(), MimeAppsList().c_str()), 0);

  EXPECT_EQ(AssociateApkFiles(kProgram).line, kSuccess);

  struct stat status {};
  ASSERT_EQ(lstat(MimeAppsList().c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(ReadWholeFile(kept),
            "[Added Associations]\ntext/plain=a.desktop;\n\n"
            "[Default Applications]\n" + kOurDefaults);
}

TEST_F(XdgAssociation, FileThatCannotBeWrittenIsNamedWithWhatHolds) {
  // A regular file where a folder should be stops even root.
  const std::string blocker = temp_.WriteFile("blocker", "");

  SetEnvVar("XDG_DATA_HOME", blocker + "/data");
  EXPECT_EQ(AssociateApkFiles(kProgram).line,
            "未能完成 .apk 文件关联：无法创建文件夹 " + blocker + "/data/applications。");
  // The desktop entry comes first: when it cannot be written, the list must not name an entry that
  // does not exist.
  EXPECT_FALSE(Exists(MimeAppsList()));

  // Now the entry can be written and only the list fails. The entry stays, and the report has to
  // say both what was done and what was not.
  SetEnvVar("XDG_DATA_HOME", data_);
  SetEnvVar("XDG_CONFIG_HOME", blocker + "/config");
  EXPECT_EQ(AssociateApkFiles(kProgram).line,
            "已写入 " + DesktopEntry() + "，Droplet 已出现在 .apk 文件的“打开方式”中，但未能把它设为默认程序：" +
                "无法创建文件夹 " + blocker + "/config。");
  EXPECT_TRUE(Exists(DesktopEntry()));
}

// The .apk association holds even where the bundles' kinds cannot be described; the line says both.
TEST_F(XdgAssociation, BundleKindsThatCannotBeRegisteredAreNamed) {
  ASSERT_EQ(mkdir(data_.c_str(), 0755), 0);
  temp_.WriteFile("data/mime", "");  // a file where the MIME database's folder goes
  EXPECT_EQ(AssociateApkFiles(kProgram).line,
            "已将 .apk 文件关联到本程序。但未能登记安装包 .apks、.xapk、.apkm 的文件类型：无法创建文件夹 " + data_ +
                "/mime/packages。这些文件仍可拖入本程序的窗口安装。");
  EXPECT_EQ(DefaultForApk(), "droplet.desktop\n");
}

TEST(MimeDatabaseProblem, SaysWhatTheToolDid) {
  const auto exited = [](int code, std::string text) {
    Capture capture;
    capture.exit = {ExitState::Exited, code};
    capture.text = std::move(text);
    return capture;
  };
  Capture missing;
  missing.start = StartResult::ToolNotFound;
  Capture slow = exited(0, "");
  slow.timedOut = true;
  slow.exit = {ExitState::Ended, 0};
  const struct {
    Capture update;
    const char* problem;
  } cases[] = {
      {exited(0, ""), ""},
      {exited(0, "warning: something"), ""},
      {exited(1, "Error: bad XML"), "update-mime-database 未能完成，它输出：Error: bad XML"},
      {slow, "update-mime-database 未能完成（超时）"},
      {missing, "找不到 update-mime-database（请安装 shared-mime-info 软件包后再点“关联文件”）"},
  };
  for (const auto& c : cases) EXPECT_EQ(MimeDatabaseProblemText(c.update), c.problem) << c.update.text;
}

TEST_F(XdgAssociation, NoHomeIsReported) {
  SetEnvVar("HOME", "");
  // The XDG folders are emptied too, so that no other variable supplies a place to write.
  SetEnvVar("XDG_DATA_HOME", "");
  EXPECT_EQ(AssociateApkFiles(kProgram).line, "未能完成 .apk 文件关联：找不到用户主目录（HOME 未设置）。请设置 HOME 后再试。");
}

// What may stand at the path of mimeapps.list. Only a regular file that may be written is changed;
// anything else is left exactly as it was and named in the report, without waiting or reading on.
struct ListShape {
  const char* name;
  // Puts the shape at `list` (in the folder `scratch`); false to skip the case here.
  bool (*make)(const std::string& list, const std::string& scratch);
  const char* problem;  // after the path in the report; empty: written
};

// Without the closing full stop, which the tests add after it.
constexpr const char* kNotRegular = " 不是普通文件（可能是管道、设备或文件夹），未作改动。请删除或改名该项后再试";
constexpr const char* kOldList = "[Added Associations]\ntext/plain=a.desktop;\n";

// Returns true so that it can come first in an && chain; the file is already closed by then, ready
// for chmod or link.
bool WriteOld(const std::string& path) {
  std::ofstream(path, std::ios::binary) << kOldList;
  return true;
}

// Opening a pipe can block until another process opens its other end, and /dev/zero never ends, so
// both must be recognised before any reading. A link as such is acceptable, so its target decides.
// The read-only case is not skipped for root, whom the mode bits would not stop from writing, so
// the refusal is expected there too.
const ListShape kListShapes[] = {
    {"fifo", [](const std::string& list, const std::string&) { return mkfifo(list.c_str(), 0644) == 0; }, kNotRegular},
    {"link to /dev/zero", [](const std::string& list, const std::string&) { return symlink("/dev/zero", list.c_str()) == 0; },
     kNotRegular},
    {"device node",
     [](const std::string& list, const std::string&) {
       // Made here only (never on the real /dev), and only where this may be done.
       return geteuid() == 0 && mknod(list.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
     },
     kNotRegular},
    {"folder", [](const std::string& list, const std::string&) { return mkdir(list.c_str(), 0755) == 0; }, kNotRegular},
    {"read-only file", [](const std::string& list, const std::string&) { return WriteOld(list) && chmod(list.c_str(), 0444) == 0; },
     " 是只读的，未作改动。如需关联，请先允许写入该文件后再试"},
    {"file of 2 MiB",
     [](const std::string& list, const std::string&) {
       // 2,097,152 bytes, twice the limit named in the report.
       std::ofstream(list, std::ios::binary) << std::string(2u << 20, '#');
       return true;
     },
     " 过大（超过 1 MiB），不像是关联设置文件，未作改动"},
    {"hard link",
     [](const std::string& list, const std::string& scratch) {
       // Two names for one inode: an update that replaced the file would leave the other name with
       // the old text.
       return WriteOld(scratch + "/other-name") && link((scratch + "/other-name").c_str(), list.c_str()) == 0;
     },
     ""},
};

struct FileFacts {
  mode_t mode = 0;
  ino_t inode = 0;
  // The device number a node stands for (st_rdev), not the file system it lies on.
  dev_t device = 0;
  std::string content;  // regular files only
};

// A path that cannot be examined gives all zeros and no content.
FileFacts FactsOf(const std::string& path) {
  FileFacts facts;
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return facts;
  facts.mode = status.st_mode;
  facts.inode = status.st_ino;
  facts.device = status.st_rdev;
  // The type comes from lstat, so pipes, devices and links are never opened here; reading the pipe
  // would hang the test.
  if (S_ISREG(status.st_mode)) facts.content = ReadWholeFile(path);
  return facts;
}

TEST_F(XdgAssociation, OnlyAWritableRegularListIsChanged) {
  for (const ListShape& shape : kListShapes) {
    SCOPED_TRACE(shape.name);
    TempDir scratch;
    SetEnvVar("XDG_CONFIG_HOME", scratch.Path());
    const std::string list = scratch.Path() + "/mimeapps.list";
    if (!shape.make(list, scratch.Path())) {
      std::cout << "[ SKIPPED  ] " << shape.name << ": cannot be made here\n";
      continue;
    }
    const FileFacts before = FactsOf(list);

    const std::string line = AssociateApkFiles(kProgram).line;

    const FileFacts after = FactsOf(list);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.inode, before.inode);
    if (*shape.problem == '\0') {
      EXPECT_EQ(line, kSuccess);
      const std::string updated = std::string(kOldList) + "\n[Default Applications]\n" + kOurDefaults;
      EXPECT_EQ(after.content, updated);
      EXPECT_EQ(ReadWholeFile(scratch.Path() + "/other-name"), updated);  // the other name shows it too
    } else {
      EXPECT_EQ(line, "已写入 " + DesktopEntry() + "，Droplet 已出现在 .apk 文件的“打开方式”中，但未能把它设为默认程序：" +
                          "文件 " + list + shape.problem + "。");
      EXPECT_EQ(after.content, before.content);
      EXPECT_EQ(after.device, before.device);
    }
    EXPECT_EQ(FileNames(scratch.Path()).size(), *shape.problem == '\0' ? 2u : 1u) << "a temporary file was left";
  }
}

TEST_F(XdgAssociation, DesktopEntryThatIsNoRegularFileIsLeftAlone) {
  ASSERT_EQ(mkdir(data_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((data_ + "/applications").c_str(), 0755), 0);
  // A pipe with no reader would block a plain open for writing, so the test would hang if the type
  // were not checked first.
  ASSERT_EQ(mkfifo(DesktopEntry().c_str(), 0644), 0);
  EXPECT_EQ(AssociateApkFiles(kProgram).line, "未能完成 .apk 文件关联：文件 " + DesktopEntry() + kNotRegular + "。");
  struct stat status {};
  ASSERT_EQ(lstat(DesktopEntry().c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  // The refusal ends the whole operation, so no default is set for an entry that was never
  // written.
  EXPECT_FALSE(Exists(MimeAppsList()));
}

// A desktop's own list comes first (the XDG rules); the report says so instead of claiming success.
TEST_F(XdgAssociation, DesktopsOwnListThatNamesAnotherProgramIsReported) {
  ASSERT_EQ(mkdir(config_.c_str(), 0755), 0);
  const std::string gnomeList = config_ + "/gnome-mimeapps.list";
  const struct {
    const char* content;
    bool overrides;
  } cases[] = {
      {"[Default Applications]\napplication/vnd.android.package-archive=org.gnome.FileRoller.desktop;\n", true},
      {"[Default Applications]\napplication/vnd.android.package-archive=droplet.desktop;other.desktop;\n", false},
      {"[Default Applications]\ntext/plain=gedit.desktop;\n[Added Associations]\n"
       "application/vnd.android.package-archive=org.gnome.FileRoller.desktop;\n",
       false},
  };
  ScopedEnvVar desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    { std::ofstream(gnomeList, std::ios::binary) << c.content; }
    EXPECT_EQ(AssociateApkFiles(kProgram).line,
              c.overrides ? "已在 " + MimeAppsList() + " 中把 Droplet 设为 .apk 文件的默认程序，但桌面环境自己的 " +
                                gnomeList + " 仍指定 org.gnome.FileRoller.desktop，它优先生效。"
                                "请在桌面环境的“默认应用程序”设置中为 APK 文件选择 Droplet。"
                                "安装包 .apks、.xapk、.apkm 文件也已关联到本程序。"
                          : kSuccess);
    EXPECT_EQ(ReadWholeFile(gnomeList), c.content);  // never ours to change
  }
}

}  // namespace
}  // namespace droplet
