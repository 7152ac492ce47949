// The Qt window's longest answer while it installs a 200 MiB APK through the session onto a fake
// device over the real adb: the window is Droplet's own (DropletWindow over CDropletDlg), on the
// platform QT_QPA_PLATFORM names (offscreen or xcb on Xvfb). A precise timer of 10 ms on the window's
// event loop records the time between its ticks from the click on "安装" to the install's end; a
// message posted to the window waits at most the longest gap. Prints each round's longest gap and the
// min–median–max over the rounds, with the load average.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/big_apk.h"
#include "tests/e2e/fake_device.h"
#include "tests/support/private_adb_server.h"
#include "ui/qt/droplet_window.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
constexpr int kRounds = 7;
constexpr int kTickMs = 10;

// Runs the window's event loop until `done` holds, checked on every tick of a 10 ms precise timer;
// returns the longest time between two ticks, in milliseconds.
double LongestGapUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QElapsedTimer sinceLast;
  double longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(kTickMs);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, sinceLast.nsecsElapsed() / 1e6);
    sinceLast.restart();
    if (done()) loop.quit();
  });
  sinceLast.start();
  tick.start();
  loop.exec();
  return longest;
}

double Load() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

int Run() {
  PrivateAdbServer server;
  FakeDevice device({});
  if (!server.Attach(device.Serial(), "device")) throw std::runtime_error("the device did not attach");
  TempDir dir;
  const std::string apk = BuildBigApk(dir, "big", "com.droplet.bench.window", 200);

  DropletWindow window(DialogOptions{});
  window.Logic().OnInitDialog();
  window.show();
  LongestGapUntil([&] { return window.DeviceCount() > 0 && window.Logic().WaitUntilIdle(0ms); });
  if (window.DeviceCount() == 0) throw std::runtime_error("the window lists no device");

  std::vector<double> gaps;
  const double loadBefore = Load();
  for (int round = 0; round < kRounds; ++round) {
    window.SetPathText(apk);
    window.Logic().OnInstallClicked();
    const double gap = LongestGapUntil([&] { return window.Logic().WaitUntilIdle(0ms); });
    const std::string log = window.LogText();
    if (log.find("安装成功") == std::string::npos) throw std::runtime_error("the install failed: " + log);
    gaps.push_back(gap);
    std::printf("round %d: longest gap %.1f ms\n", round + 1, gap);
  }
  std::sort(gaps.begin(), gaps.end());
  std::printf("window's longest answer during a 200 MiB install (%s): %.1f–%.1f–%.1f ms (min–median–max of %d; "
              "goal below 50 ms); load average %.1f → %.1f\n",
              qPrintable(QGuiApplication::platformName()), gaps.front(), gaps[gaps.size() / 2], gaps.back(), kRounds,
              loadBefore, Load());
  return 0;
}

}  // namespace
}  // namespace droplet::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  try {
    return droplet::test::Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
