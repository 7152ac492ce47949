// The Win32 window's longest answer while it installs a 200 MiB file through the session: Droplet's
// main dialog, under Wine, over the fake adb, whose install-write reads all of its standard input
// (the bytes Droplet feeds it from the file) before it answers. While the install runs, a thread
// sends the dialog WM_NULL every 10 ms and times each answer (SendMessageTimeout: the dialog's
// thread must take the message from its loop); the dialog's loop is this program's own. Prints each
// round's longest answer and the min–median–max over the rounds, with the load average.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_tools.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/scripted_device_options.h"
#include "ui/win32/main_dialog_win32.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;

// The longest time the dialog took to answer WM_NULL while `done` did not hold, in milliseconds.
double LongestAnswerUntil(HWND hwnd, const std::function<bool()>& done) {
  std::atomic<bool> stop{false}, finished{false};
  std::atomic<double> longest{0};
  std::thread prober([&] {
    while (!stop) {
      const auto sent = Clock::now();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
      if (ms > longest) longest = ms;
      std::this_thread::sleep_for(10ms);
    }
    finished = true;
  });
  const bool ended = PumpUntil(done, 600s);
  stop = true;
  // The prober may be inside SendMessageTimeout: the loop turns until it has gone.
  PumpUntil([&] { return finished.load(); }, 30s);
  prober.join();
  return ended ? longest.load() : -1;
}

int Run() {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\nS9\\tdevice\\n\\n");
  tools.On("adb", "-s S9 shell getprop", "out [ro.product.model]: [Nine]\\n[ro.build.version.sdk]: [29]\\n");
  tools.On("adb", "-s S9 shell cmd package install-create *", "out Success: created install session [5]\\n");
  tools.On("adb", "-s S9 shell cmd package install-write *", "drain");
  tools.On("adb", "-s S9 shell cmd package install-commit 5", "out Success\\n");
  TempDir dir;
  const std::string big = dir.Path() + "\\big.apk";
  {
    std::ofstream out(big, std::ios::binary);
    const std::string block(1 << 20, 'b');
    for (int i = 0; i < 200; ++i) out.write(block.data(), block.size());
  }
  MainDialog dialog(GetModuleHandleW(nullptr), ScriptedDeviceOptions());
  HWND hwnd = dialog.Create();
  if (!hwnd) {
    std::fprintf(stderr, "the dialog did not open\n");
    return 1;
  }
  ShowWindow(hwnd, SW_SHOW);
  PumpUntil([&] { return dialog.Logic().WaitUntilIdle(0ms); }, 60s);

  std::vector<double> answers;
  double load[1] = {0};
  std::ifstream("/proc/loadavg") >> load[0];  // Wine maps the Unix root; -1 stays when it does not
  for (int round = 0; round < kRounds; ++round) {
    SetDlgItemTextA(hwnd, IDC_APK_PATH, big.c_str());
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDC_INSTALL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDC_INSTALL)));
    const double longest = LongestAnswerUntil(hwnd, [&] { return dialog.Logic().WaitUntilIdle(0ms); });
    const std::string log = ControlText(hwnd, IDC_LOG);
    if (longest < 0 || log.find("安装成功") == std::string::npos) {
      std::fprintf(stderr, "the install did not succeed: %s\n", log.c_str());
      return 1;
    }
    answers.push_back(longest);
    std::printf("round %d: longest answer %.1f ms\n", round + 1, longest);
  }
  std::sort(answers.begin(), answers.end());
  double after = -1;
  std::ifstream("/proc/loadavg") >> after;
  std::printf("window's longest answer during a 200 MiB install (Win32): %.1f-%.1f-%.1f ms (min-median-max of %d; "
              "goal below 50 ms); load average %.1f -> %.1f\n",
              answers.front(), answers[answers.size() / 2], answers.back(), kRounds, load[0], after);
  DestroyWindow(hwnd);
  return 0;
}

}  // namespace
}  // namespace droplet::test

int main() { return droplet::test::Run(); }
