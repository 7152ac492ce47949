// The Linux association in a temporary home: the desktop entry, mimeapps.list, and what the desktop's
// own tool (xdg-mime) makes of them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "association/apk_association.h"
#include "association/desktop_entry.h"
#include "tests/support/fake_tools.h"

namespace droplet {
namespace {

using test::ScopedEnvVar;
using test::SetEnvVar;
using test::TempDir;

const std::string kProgram = "/opt/Droplet Tools/droplet";
const std::string kSuccess = "已将 .apk 文件关联到本程序。";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

// The standard output of a fixed command line, run with this process's environment.
std::string Output(const char* command) {
  std::string output;
  FILE* pipe = popen(command, "r");
  if (pipe == nullptr) return output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
  pclose(pipe);
  return output;
}

std::string DefaultForApk() { return Output("xdg-mime query default application/vnd.android.package-archive 2>&1"); }

class XdgAssociation : public ::testing::Test {
 protected:
  std::string DesktopEntry() const { return data_ + "/applications/droplet.desktop"; }
  std::string MimeAppsList() const { return config_ + "/mimeapps.list"; }

  TempDir temp_;
  const std::string home_ = temp_.Path() + "/home";
  const std::string data_ = temp_.Path() + "/data";
  const std::string config_ = temp_.Path() + "/config";
  ScopedEnvVar homeVar_{"HOME", home_};
  ScopedEnvVar dataVar_{"XDG_DATA_HOME", data_};
  ScopedEnvVar configVar_{"XDG_CONFIG_HOME", config_};
  // No desktop session, so that xdg-mime reads the XDG files itself.
  ScopedEnvVar desktopVar_{"XDG_CURRENT_DESKTOP", ""};
  ScopedEnvVar sessionVar_{"DESKTOP_SESSION", ""};
  ScopedEnvVar kdeVar_{"KDE_FULL_SESSION", ""};
  ScopedEnvVar gnomeVar_{"GNOME_DESKTOP_SESSION_ID", ""};
};

TEST_F(XdgAssociation, FreshHomeGetsDesktopEntryAndDefault) {
  // Every character the Exec= line gives a meaning, so that the validator checks their escapes.
  const std::string program = "/opt/Droplet \"1\" $HOME `id` \\ 100%/工具/droplet";
  EXPECT_EQ(AssociateApkFiles(program), kSuccess);

  EXPECT_EQ(ReadFile(DesktopEntry()), DesktopEntryText(program));
  EXPECT_EQ(ReadFile(MimeAppsList()),
            "[Default Applications]\napplication/vnd.android.package-archive=droplet.desktop;\n");
  EXPECT_EQ(DefaultForApk(), "droplet.desktop\n");
  EXPECT_EQ(Output(("desktop-file-validate '" + DesktopEntry() + "' 2>&1").c_str()), "");
  EXPECT_EQ(FileNames(config_), std::vector<std::string>{"mimeapps.list"});  // no temporary file left
}

TEST_F(XdgAssociation, DefaultsBelowHomeWhenXdgFoldersAreUnset) {
  SetEnvVar("XDG_DATA_HOME", "");
  SetEnvVar("XDG_CONFIG_HOME", "");
  EXPECT_EQ(AssociateApkFiles(kProgram), kSuccess);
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

  EXPECT_EQ(AssociateApkFiles(kProgram), kSuccess);

  EXPECT_EQ(ReadFile(MimeAppsList()),
            "# my settings\n"
            "[Default Applications]\n"
            "text/plain=org.gnome.gedit.desktop;\n"
            "application/vnd.android.package-archive=droplet.desktop;\n"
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

  EXPECT_EQ(AssociateApkFiles(kProgram), kSuccess);

  struct stat status {};
  ASSERT_EQ(lstat(MimeAppsList().c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(ReadFile(kept),
            "[Added Associations]\ntext/plain=a.desktop;\n\n"
            "[Default Applications]\napplication/vnd.android.package-archive=droplet.desktop;\n");
}

TEST_F(XdgAssociation, FileThatCannotBeWrittenIsNamed) {
  // A regular file where a folder should be stops even root.
  const std::string blocker = temp_.WriteFile("blocker", "");

  SetEnvVar("XDG_DATA_HOME", blocker + "/data");
  EXPECT_EQ(AssociateApkFiles(kProgram),
            "未能完成 .apk 文件关联:无法写入文件 " + blocker + "/data/applications/droplet.desktop。");
  EXPECT_FALSE(Exists(MimeAppsList()));

  SetEnvVar("XDG_DATA_HOME", data_);
  SetEnvVar("XDG_CONFIG_HOME", blocker + "/config");
  EXPECT_EQ(AssociateApkFiles(kProgram),
            "未能完成 .apk 文件关联:无法写入文件 " + blocker + "/config/mimeapps.list。");
  EXPECT_TRUE(Exists(DesktopEntry()));
}

TEST_F(XdgAssociation, UnreadableMimeAppsListIsLeftAlone) {
  ASSERT_EQ(mkdir(config_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(MimeAppsList().c_str(), 0755), 0);
  EXPECT_EQ(AssociateApkFiles(kProgram), "未能完成 .apk 文件关联:无法读取文件 " + MimeAppsList() + "。");
}

TEST_F(XdgAssociation, NoHomeIsReported) {
  SetEnvVar("HOME", "");
  SetEnvVar("XDG_DATA_HOME", "");
  EXPECT_EQ(AssociateApkFiles(kProgram), "未能完成 .apk 文件关联:找不到用户主目录(HOME 未设置)。");
}

}  // namespace
}  // namespace droplet
