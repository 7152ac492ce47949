// A 200 MiB APK through Droplet's install session (each byte fed by Droplet, counted for the
// progress) against `adb install` of the same file run by hand, on the same fake device through the
// real adb; how often the progress is told during the write; and how soon a cancel ends the write.
// Each figure is the median of a few runs; the ratio is measured in this run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "bench/big_apk.h"
#include "operations/install_executor.h"
#include "tests/e2e/fake_device.h"
#include "tests/support/fake_tools.h"
#include "tests/support/private_adb_server.h"
#include "tools/command_runner.h"

namespace droplet::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class TimingSink : public OperationSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetLog(const std::string& text) override { log = text; }
  void ShowError(const std::string& text) override { log = text; }
  bool AskYesNo(const std::string&, bool) override { return false; }
  void SetProgress(const InstallProgress& p) override {
    const auto now = Clock::now();
    std::lock_guard lock(mutex);
    if (p.phase == InstallProgress::Phase::Sending) sending.push_back(now);
    if (p.phase == InstallProgress::Phase::Installing && installing == Clock::time_point{}) installing = now;
    if (onProgress) onProgress(p, now);
  }
  std::function<void(const InstallProgress&, Clock::time_point)> onProgress;
  std::mutex mutex;
  std::vector<Clock::time_point> sending;
  Clock::time_point installing{};
  std::string log;
};

int Run() {
  PrivateAdbServer server;
  FakeDevice device({});
  if (!server.Attach(device.Serial(), "device")) throw std::runtime_error("the device did not attach");
  TempDir dir;
  const std::string apk = BuildBigApk(dir, "big", "com.droplet.bench.session", 200);
  const TargetDevice target{device.Serial(), "Bench", "", 29};

  const auto session = [&](TimingSink& sink, std::stop_token cancel) {
    OperationContext context;
    context.sink = std::shared_ptr<OperationSink>(&sink, [](OperationSink*) {});
    context.codePage = CodePage::Utf8;
    context.packages = std::make_shared<KnownPackages>();
    context.cancel = cancel;
    InstallRequest request{{target}, {apk}};
    request.checked = true;
    ExecuteInstall(PlanInstall(request, *context.packages), context);
  };

  std::vector<double> toFirstByte, writing, committing, ratios;
  std::vector<double> sessionSeconds, byHandSeconds, ratePerSecond, longestGap, cancelSeconds;
  for (int run = 0; run < kRuns; ++run) {
    TimingSink sink;
    const auto start = Clock::now();
    session(sink, {});
    const auto end = Clock::now();
    sessionSeconds.push_back(Seconds(end - start));
    // Where the session's time went: up to the first byte told (the create and the write's start),
    // the write, and from the last byte to the end (the write's answer and the commit).
    toFirstByte.push_back(Seconds(sink.sending.front() - start));
    writing.push_back(Seconds(sink.installing - sink.sending.front()));
    committing.push_back(Seconds(end - sink.installing));
    if (sink.log.rfind("安装成功", 0) != 0) throw std::runtime_error("the session failed: " + sink.log);
    const double told = Seconds(sink.sending.back() - sink.sending.front());
    ratePerSecond.push_back(told > 0 ? (sink.sending.size() - 1) / told : 0);
    double gap = 0;
    for (std::size_t i = 1; i < sink.sending.size(); ++i) gap = std::max(gap, Seconds(sink.sending[i] - sink.sending[i - 1]));
    longestGap.push_back(gap);

    const auto byHand = Clock::now();
    const Capture capture = RunCommandCapture(InstallCommand(device.Serial(), apk));
    byHandSeconds.push_back(Seconds(Clock::now() - byHand));
    ratios.push_back(sessionSeconds.back() / byHandSeconds.back());
    if (capture.text.find("Success") == std::string::npos) throw std::runtime_error("adb install failed: " + capture.text);

    // A cancel once a quarter is sent: how long until the install has ended (the abandon included).
    std::stop_source cancel;
    TimingSink cancelled;
    Clock::time_point asked{};
    cancelled.onProgress = [&](const InstallProgress& p, Clock::time_point now) {
      if (asked == Clock::time_point{} && p.phase == InstallProgress::Phase::Sending && p.permille >= 250) {
        asked = now;
        cancel.request_stop();
      }
    };
    session(cancelled, cancel.get_token());
    cancelSeconds.push_back(Seconds(Clock::now() - asked));
  }
  const double sessionTime = Median(sessionSeconds), byHandTime = Median(byHandSeconds);
  std::printf("200 MiB through the session: %.2f s (median of %d)\n", sessionTime, kRuns);
  std::printf("  of which: to the first byte %.3f s, the write %.3f s, its answer and the commit %.3f s\n",
              Median(toFirstByte), Median(writing), Median(committing));
  std::printf("200 MiB by adb install:      %.2f s\n", byHandTime);
  std::printf("session / adb install:       %.3f (goal <= 1.05); round by round %.3f-%.3f-%.3f\n", sessionTime / byHandTime,
              *std::min_element(ratios.begin(), ratios.end()), Median(ratios), *std::max_element(ratios.begin(), ratios.end()));
  std::printf("progress told during the write: %.1f a second, longest gap %.0f ms (goal >= 4 a second)\n",
              Median(ratePerSecond), Median(longestGap) * 1000);
  std::printf("cancel to the install's end (abandon included): %.0f ms (goal: the write ends within 500 ms)\n",
              Median(cancelSeconds) * 1000);
  return 0;
}

}  // namespace
}  // namespace droplet::test

int main() {
  try {
    return droplet::test::Run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
