#pragma once
// Points HOME and every XDG folder that the desktop's tools read (the user's and the system's) at
// folders below `root` while it lives, with no desktop session named, so that xdg-mime and the
// desktop-file tools see only what a test wrote there, never what the machine has installed.
#include <filesystem>
#include <string>

#include "tests/support/test_env.h"

namespace droplet::test {

class IsolatedDesktop {
 public:
  explicit IsolatedDesktop(const std::string& root)
      : home_("HOME", root + "/home"),
        data_("XDG_DATA_HOME", root + "/data"),
        config_("XDG_CONFIG_HOME", root + "/config"),
        systemData_("XDG_DATA_DIRS", Made(root + "/system-data")),
        systemConfig_("XDG_CONFIG_DIRS", Made(root + "/system-config")),
        desktop_("XDG_CURRENT_DESKTOP", ""),
        session_("DESKTOP_SESSION", ""),
        kde_("KDE_FULL_SESSION", ""),
        gnome_("GNOME_DESKTOP_SESSION_ID", "") {}

 private:
  // An empty folder: an unset or empty XDG_*_DIRS means the machine's own folders.
  static std::string Made(const std::string& folder) {
    std::filesystem::create_directories(folder);
    return folder;
  }
  ScopedEnvVar home_, data_, config_, systemData_, systemConfig_, desktop_, session_, kde_, gnome_;
};

}  // namespace droplet::test
