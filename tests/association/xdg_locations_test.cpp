/*
 * Checks where the desktop entry, MIME package and mimeapps.list paths end up for given home, data
 * and config directories, passed in as plain strings so that no environment variable has to be
 * set.
 */
#include "association/xdg_locations.h"

#include <gtest/gtest.h>

namespace droplet {
namespace {

TEST(XdgLocations, FollowTheBaseDirectoryRules) {
  const struct {
    const char* home;
    const char* dataHome;
    const char* configHome;
    const char* desktopEntry;
    const char* mimeAppsList;
  } cases[] = {
      {"/home/u", "/d", "/c", "/d/applications/droplet.desktop", "/c/mimeapps.list"},
      {"/home/u", "", "", "/home/u/.local/share/applications/droplet.desktop", "/home/u/.config/mimeapps.list"},
      // Relative values are to be ignored.
      {"/home/u", "data", "conf", "/home/u/.local/share/applications/droplet.desktop",
       "/home/u/.config/mimeapps.list"},
      {"", "/d", "/c", "/d/applications/droplet.desktop", "/c/mimeapps.list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.home) + "|" + c.dataHome + "|" + c.configHome);
    const auto files = XdgAssociationFilesFor(c.home, c.dataHome, c.configHome);
    // Stops the test here on an empty optional, since the lines below dereference it.
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->desktopEntry, c.desktopEntry);
    EXPECT_EQ(files->mimeAppsList, c.mimeAppsList);
    // Cuts the known tail, so "/d/applications/droplet.desktop" leaves "/d" and the MIME package
    // must sit under the same data directory.
    const std::string data = files->desktopEntry.substr(0, files->desktopEntry.size() - std::string("/applications/droplet.desktop").size());
    EXPECT_EQ(files->mimePackage, data + "/mime/packages/droplet-bundles.xml");
  }
}

// One absolute directory is not enough: the other still needs its default under home, and a
// relative home is refused like an empty one.
TEST(XdgLocations, NoUsableHomeWhenADefaultIsNeeded) {
  EXPECT_FALSE(XdgAssociationFilesFor("", "", "/c").has_value());
  EXPECT_FALSE(XdgAssociationFilesFor("home", "/d", "").has_value());
}

}  // namespace
}  // namespace droplet
