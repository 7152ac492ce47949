#include "association/desktop_entry.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

// The file holds each quoting backslash twice (string escape), so "\\\\" stands for one literal
// backslash of the path, as the desktop-entry rules show.
TEST(DesktopEntry, ExecArgumentKeepsThePathOneArgument) {
  // Percent signs double because a single one would start a field code such as %F. A real newline
  // or tab becomes a string escape with one backslash, while a literal backslash grows to four.
  const struct {
    std::string path;
    std::string argument;
  } cases[] = {
      {"/usr/bin/droplet", R"("/usr/bin/droplet")"},
      {"/opt/My Apps/droplet", R"("/opt/My Apps/droplet")"},
      {"/opt/工具/droplet", R"("/opt/工具/droplet")"},
      {R"(/opt/a"b)", R"("/opt/a\\"b")"},
      {"/opt/$HOME/`id`", R"("/opt/\\$HOME/\\`id\\`")"},
      {R"(/opt/a\b)", R"("/opt/a\\\\b")"},
      {"/opt/100%/%f", R"("/opt/100%%/%%f")"},
      {"/opt/a\nb\tc", R"("/opt/a\nb\tc")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExecArgument(c.path), c.argument) << c.path;
  }
}

TEST(DesktopEntry, OpensApkFilesWithTheProgram) {
  const std::string text = DesktopEntryText("/opt/My Apps/droplet");
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  for (const char* line : {"\nType=Application\n", "\nName=Droplet\n", "\nName[zh_CN]=Droplet APK 安装器\n",
                           "\nExec=\"/opt/My Apps/droplet\" %F\n",
                           "\nKeywords=Android;APK;install;installer;adb;\n",
                           "\nKeywords[zh_CN]=安卓;安装;安装器;应用;Android;APK;adb;\n",
                           "\nMimeType=application/vnd.android.package-archive;application/x-apks;application/x-xapk;application/x-apkm;\n", "\nIcon=droplet\n",
                           "\nTerminal=false\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace droplet
