// Droplet on Linux: the main dialog as a Qt window. The leading arguments that name files are the
// APK files to take at start (a file manager passes them through the desktop entry's %F). While a
// Droplet window is open for this user, a second start hands its files to it and ends.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "app/droplet_startup.h"
#include "app/file_argument.h"
#include "app/instance_server_qt.h"
#include "app/instance_socket_posix.h"
#include "app/usage_text.h"
#include "res/version.h"
#include "tools/child_reaper_posix.h"
#include "ui/handed_files.h"
#include "ui/qt/droplet_window.h"
#include "ui/qt/qt_translations.h"

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Without a display Qt would abort with a core dump; say instead what is missing.
bool HasDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
  }
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// How long a second start waits for the running window to take its files (it answers at once from
// its event loop; a window that is still starting answers once it is up).
constexpr std::chrono::seconds kHandOverBound{10};

// The paths as the running window, whose working folder is another, must read them.
std::vector<std::string> Absolute(std::vector<std::string> paths) {
  std::string folder;
  for (std::string& path : paths) {
    if (path.empty() || path.front() == '/') continue;
    if (folder.empty()) {
      char buffer[4096];
      if (!getcwd(buffer, sizeof buffer)) return {};  // cannot be said: no message, a window of its own
      folder = buffer;
    }
    path = folder + "/" + path;
  }
  return paths;
}

droplet::HandOver HandOver(const std::string& socketPath, const std::vector<std::string>& paths) {
  std::vector<std::string> absolute = Absolute(paths);
  const std::string message =
      absolute.size() == paths.size() ? droplet::HandoverMessage(absolute) : std::string();
  return droplet::HandToRunningInstance(socketPath, message, kHandOverBound);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("Droplet %s\n", DROPLET_VERSION);
    return 0;
  }
  constexpr droplet::UsageForms kUsage{"droplet", false, true};
  if (argc == 2 && droplet::IsHelpArgument(argv[1], kUsage) && !droplet::NamesAFile(argv[1])) {
    std::fputs(droplet::UsageText(kUsage).c_str(), stdout);
    return 0;
  }
  // A file named like one of Qt's options ("-style=x.apk") is ours: taken before Qt reads argv.
  std::vector<std::string> startupPaths = droplet::TakeFileArguments(argc, argv);
  if (!HasDisplay(argc, argv)) {
    std::fputs("Droplet 无法启动：没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置）。"
               "请在图形桌面中启动本程序。\n",
               stderr);
    return 1;
  }
  // Until this start listens or has handed its files over, no other start decides.
  const std::string socketPath = droplet::InstanceSocketPath();
  droplet::InstanceLock lock(socketPath);
  std::optional<droplet::HandOver> handOver;
  std::optional<droplet::DropletStartup> startup;
  if (argc == 1) {  // the files (or nothing) are all there is: decided before Qt starts
    handOver = HandOver(socketPath, startupPaths);
    if (*handOver == droplet::HandOver::Taken) return 0;
    startup.emplace();  // the device list is read from here on, while Qt and the window are built
  }
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  if (startupPaths.empty() && argc > 1) startupPaths.emplace_back(argv[1]);
  if (!handOver) {
    handOver = HandOver(socketPath, startupPaths);
    if (*handOver == droplet::HandOver::Taken) return 0;
    startup.emplace();
  }
  droplet::InstanceServer instance;
  if (*handOver == droplet::HandOver::NoInstance || *handOver == droplet::HandOver::Stale) {
    instance.Listen(socketPath, *handOver == droplet::HandOver::Stale);
  }
  lock.Release();
  QGuiApplication::setDesktopFileName(QStringLiteral("droplet"));
  droplet::InstallQtTranslation(app);

  {
    droplet::DropletWindow window(droplet::DropletStartup::Options(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString()));
    window.Logic().SetStartupPaths(startupPaths);
    instance.OnHanded([&window](std::vector<std::string> paths) { window.TakeHandedFiles(std::move(paths)); });
    startup->Run(window.Logic(), [&window] {
      // The device list (and whatever labels come within a short bound) before the window shows.
      window.Logic().OnInitDialog();
      window.exec();
    });
    instance.OnHanded({});
  }  // the window goes: its device watcher and its operation worker are stopped and joined, and a
     // running tool goes on alone
  // Last, the reaper of finished tools: nothing of ours runs past main but a tool left to finish.
  droplet::StopReaping();
  return 0;
}
