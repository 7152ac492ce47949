// The log box under Wine while a tool's output of up to 64 MiB (and past it) is shown: Droplet.exe
// inspects an APK whose fake aapt prints the package name as one line of N bytes, and a probe sends
// the dialog WM_NULL every 5 ms, timing each answer, until the inspection is done. The first row is
// the same probe of an idle dialog for 3 s (no inspection), the floor under Wine on this machine.
// Prints one table (the figures go into bench/README.md): the median and the longest answer over
// all rounds. A second table times, in this process, what the dialog's thread itself does with
// such an output: setting the real dialog's log box to the bounded text (and painting it).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/fake_tools.h"
#include "tests/ui/dialog_driver_win32.h"
#include "tests/ui/droplet_process_win32.h"
#include "ui/log_box_text.h"
#include "ui/win32/main_dialog_win32.h"

namespace droplet::test {
namespace {

using Millis = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

constexpr int kRounds = 3;
constexpr long long kSizes[] = {0, 1 << 10, 256 << 10, 1 << 20, 16 << 20, 64 << 20, 80 << 20};

std::string Caption(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

struct Round {
  std::vector<double> answers;  // ms
  double untilShown = 0;        // ms, from the dialog showing until the caption says done
  std::size_t shownBytes = 0;
  bool ok = false;
};

// `apk` empty: no inspection, the idle dialog is probed for 3 s.
Round Measure(const std::string& apk) {
  Round round;
  DropletProcess droplet(apk.empty() ? "" : "\"" + apk + "\"");
  if (!droplet.Started()) return round;
  droplet.Resume();
  HWND dialog = droplet.WaitForDialog(60s);
  if (!dialog) return round;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const auto sent = std::chrono::steady_clock::now();
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_BLOCK, 600000, &ignored)) return round;
    round.answers.push_back(Millis(std::chrono::steady_clock::now() - sent).count());
    if (apk.empty() ? std::chrono::steady_clock::now() - start > 3s : Caption(dialog) == "处理完成") break;
    if (std::chrono::steady_clock::now() - start > 10min) return round;
    Sleep(5);
  }
  round.untilShown = Millis(std::chrono::steady_clock::now() - start).count();
  round.shownBytes = ControlText(dialog, IDC_LOG).size();
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  droplet.WaitForExit(30s);
  round.ok = true;
  return round;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The real dialog in this process: the time of setting its log box to the bounded text of outputs
// of one long line and of 80-character lines.
}  // namespace

int SetLogTimes() {
  FakeTools tools;
  tools.On("adb", "devices", "out List of devices attached\\n\\n");
  MainDialog dialog(GetModuleHandleA(nullptr), DialogOptions{});
  HWND hwnd = dialog.Create();
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOW);
  std::printf("\n| output (bytes) | shape | bounded text (bytes) | setting the log box (ms, median of 5) |\n");
  std::printf("|---:|---|---:|---:|\n");
  for (const std::size_t size : {std::size_t{1} << 10, std::size_t{16} << 10, std::size_t{1} << 20, std::size_t{64} << 20}) {
    for (const bool lines : {false, true}) {
      std::string output(size, 'a');
      if (lines) {
        for (std::size_t i = 80; i < size; i += 81) output[i] = '\n';
      }
      const std::string shown = LogBoxText(output, SystemCodePage(), [](std::string_view) {
        return std::optional<std::string>("C:\\users\\me\\Temp\\droplet-output-1.txt");
      });
      std::vector<double> times;
      for (int i = 0; i < 5; ++i) {
        dialog.View().SetLogText("", 0);
        UpdateWindow(hwnd);
        const auto start = std::chrono::steady_clock::now();
        dialog.View().SetLogText(shown, 0);
        UpdateWindow(hwnd);
        times.push_back(Millis(std::chrono::steady_clock::now() - start).count());
      }
      std::printf("| %zu | %s | %zu | %.0f |\n", size, lines ? "80-byte lines" : "one line", shown.size(), Median(times));
      std::fflush(stdout);
    }
  }
  DestroyWindow(hwnd);
  return 0;
}

namespace {

int Run() {
  TempDir dir, temp;
  const ScopedEnvVar tmp("TMP", temp.Path()), tempVar("TEMP", temp.Path());
  const std::string apk = dir.WriteFile("bench.apk", "PK");
  std::printf("| output (bytes) | median answer (ms) | longest answer (ms) | until shown (ms) | log box (bytes) |\n");
  std::printf("|---:|---:|---:|---:|---:|\n");
  for (const long long size : kSizes) {
    FakeTools tools;
    tools.On("adb", "devices", "out List of devices attached\\n\\n");
    tools.On("aapt", "d badging *",
             "out package: name='com.\nfill " + std::to_string(size - 40) + " a\nout ' versionCode='1'\\n");
    std::vector<double> answers;
    double untilShown = 0;
    std::size_t shownBytes = 0;
    for (int i = 0; i < kRounds; ++i) {
      const Round round = Measure(size == 0 ? "" : apk);
      if (!round.ok) {
        std::fprintf(stderr, "round failed at %lld bytes\n", size);
        return 1;
      }
      answers.insert(answers.end(), round.answers.begin(), round.answers.end());
      untilShown = std::max(untilShown, round.untilShown);
      shownBytes = round.shownBytes;
    }
    std::sort(answers.begin(), answers.end());
    const std::string label = size == 0 ? "idle" : std::to_string(size);
    std::printf("| %s | %.1f | %.0f | %s | %zu |\n", label.c_str(), answers[answers.size() / 2], answers.back(),
                size == 0 ? "-" : std::to_string(static_cast<long long>(untilShown)).c_str(), shownBytes);
    std::fflush(stdout);
  }
  return SetLogTimes();
}

}  // namespace
}  // namespace droplet::test

// With the argument "set-log", only the second table.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "set-log") return droplet::test::SetLogTimes();
  return droplet::test::Run();
}
