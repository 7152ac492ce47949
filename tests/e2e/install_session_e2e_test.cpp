// Droplet's own install session through the real adb, against the fake device: every file fed to
// install-write by Droplet, the device's record of each step, the progress and a cancel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stop_token>

#include "operations/install_executor.h"
#include "operations/install_session.h"
#include "tests/e2e/fake_device.h"
#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"
#include "tests/support/private_adb_server.h"
#include "tests/support/progress_sink.h"
#include "tests/support/whole_file.h"

namespace droplet::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The session's steps the device recorded, without the bytes' digests.
std::vector<std::string> SessionSteps(const FakeDevice& device) {
  // Keeps at most four words of each event. "install-write 1 1.apk 5000 DIGEST" loses its digest
  // and shorter events stay whole, but a plain "install 5000 DIGEST" has three words and keeps it.
  std::vector<std::string> steps;
  for (const std::string& event : device.Events()) {
    if (!event.starts_with("install")) continue;
    std::istringstream words(event);
    std::string word, step;
    for (int i = 0; i < 4 && words >> word; ++i) step += (step.empty() ? "" : " ") + word;
    steps.push_back(step);
  }
  return steps;
}

using Sink = ProgressSink;

// Each test makes its device as a local variable, so the device has ended before TearDown stops
// the server. Install reports to the shared sink, and the tests then compare that with the
// device's record.
class SessionEndToEndTest : public ::testing::Test {
 protected:
  // Plans and runs the install in one call, and the tests read the sink right after it returns.
  // The sdk is put into the request and is separate from the level the device reports, so a test
  // of another level must set both.
  void Install(const FakeDevice& device, const std::vector<std::string>& files, int sdk = 29) {
    OperationContext context;
    context.sink = sink;
    context.packages = std::make_shared<KnownPackages>();
    context.codePage = CodePage::Utf8;
    // The token belongs to the fixture's stop source, which lets a progress callback cancel an
    // install that is under way.
    context.cancel = cancel.get_token();
    InstallRequest request{{TargetDevice{device.Serial(), "Phone", "", sdk}}, files};
    request.checked = true;
    ExecuteInstall(PlanInstall(request, *context.packages), context);
  }
  void TearDown() override { EXPECT_TRUE(server.Stop()); }

  PrivateAdbServer server;
  TempDir dir;
  std::shared_ptr<Sink> sink = std::make_shared<Sink>();
  std::stop_source cancel;
};

TEST_F(SessionEndToEndTest, AnApkIsFedToTheSessionWithProgressRisingToTheWhole) {
  FakeDevice device({});
  ASSERT_TRUE(server.Attach(device.Serial(), "device"));
  const std::string apk = BuildTestApk(dir.Path(), "fed", "com.droplet.e2e.fed");
  const std::string bytes = ReadWholeFile(apk);
  const std::string size = std::to_string(bytes.size());
  Install(device, {apk});
  EXPECT_THAT(sink->log, StartsWith("安装成功：fed.apk → Phone\n\n"));
  EXPECT_THAT(SessionSteps(device), ElementsAre("install-create " + size, "install-write 1 1.apk " + size, "install-commit 1"));
  EXPECT_EQ(device.InstalledBytes(1), bytes);
  int last = 0;
  bool whole = false;
  // Progress may stand still but never fall, and stays within 1000 permille. Idle reports are left
  // out of this rule.
  for (const InstallProgress& p : sink->progress) {
    if (p.phase == InstallProgress::Phase::Idle) continue;  // the bar goes
    EXPECT_GE(p.permille, last);
    EXPECT_LE(p.permille, 1000);
    last = p.permille;
    if (p.phase == InstallProgress::Phase::Sending) EXPECT_LE(p.sent, p.total);
    // Set anew by each Installing report, so the last one decides. It must show 1000 permille and
    // every byte as sent.
    if (p.phase == InstallProgress::Phase::Installing) whole = p.permille == 1000 && p.sent == bytes.size();
  }
  EXPECT_TRUE(whole) << "the device installed before all bytes were told as sent";
  // Stops the test before back() is called on an empty list.
  ASSERT_FALSE(sink->progress.empty());
  EXPECT_EQ(sink->progress.back().phase, InstallProgress::Phase::Idle);
}

// The device answers the write with the failure code but still records it with its full size. The
// exact list of steps then shows an abandon where the commit would be.
TEST_F(SessionEndToEndTest, AFailedWriteAbandonsTheSessionAndNothingIsCommitted) {
  FakeDevice device({.writeFailure = "INSTALL_FAILED_INSUFFICIENT_STORAGE"});
  ASSERT_TRUE(server.Attach(device.Serial(), "device"));
  const std::string apk = BuildTestApk(dir.Path(), "full", "com.droplet.e2e.full");
  const std::string size = std::to_string(ReadWholeFile(apk).size());
  Install(device, {apk});
  EXPECT_THAT(sink->log, StartsWith("安装失败：设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）"));
  EXPECT_THAT(SessionSteps(device), ElementsAre("install-create " + size, "install-write 1 1.apk " + size, "install-abandon 1"));
}

TEST_F(SessionEndToEndTest, ACancelDuringTheWriteAbandonsTheSessionBeforeAllBytesAreSent) {
  FakeDevice device({});
  ASSERT_TRUE(server.Attach(device.Serial(), "device"));
  // Sixteen chunks leave much of the file unsent when the cancel comes at the first one.
  const std::size_t size = 16 * kFeedChunkSize;
  const std::string big = dir.WriteFile("big.apk", std::string(size, 'b'));
  // Asks for the stop as soon as some bytes are reported as sent. Further reports may ask again,
  // which has no effect on a stop source already stopped.
  sink->onProgress = [&](const InstallProgress& p) {
    if (p.phase == InstallProgress::Phase::Sending && p.sent > 0) cancel.request_stop();
  };
  Install(device, {big});
  EXPECT_THAT(sink->log, StartsWith(install_session_texts::kCancelled));
  // The cancel came with the first chunk: adb was ended before or while the device read it.
  const std::vector<std::string> steps = SessionSteps(device);
  // Create and abandon must both be there; with fewer steps the checks of the first and last would
  // make no sense.
  ASSERT_GE(steps.size(), 2u) << ::testing::PrintToString(device.Events());
  EXPECT_EQ(steps.front(), "install-create " + std::to_string(size));
  EXPECT_EQ(steps.back(), "install-abandon 1");
  // Looks only at what lies between create and abandon. With two steps it does not run, as the
  // write may be cut off before the device records it; with three it checks the one write, whose
  // last word is the length received.
  for (std::size_t i = 1; i + 1 < steps.size(); ++i) {
    EXPECT_THAT(steps[i], StartsWith("install-write 1 1.apk "));
    EXPECT_LT(std::stoull(steps[i].substr(steps[i].rfind(' ') + 1)), size) << "every byte reached the device";
  }
  EXPECT_LE(steps.size(), 3u) << ::testing::PrintToString(device.Events());
}

// The device reports level 23 and the request carries it too. A single event "install LENGTH
// DIGEST" is expected, so any session step would fail the list; the digest is still there, hence
// the match on a part of the text.
TEST_F(SessionEndToEndTest, ADeviceBeforeAndroid7GetsAdbsOwnInstall) {
  FakeDevice device({.sdk = 23});
  ASSERT_TRUE(server.Attach(device.Serial(), "device"));
  const std::string apk = BuildTestApk(dir.Path(), "old", "com.droplet.e2e.old");
  const std::string size = std::to_string(ReadWholeFile(apk).size());
  Install(device, {apk}, 23);
  EXPECT_THAT(sink->log, StartsWith("安装成功"));
  EXPECT_THAT(SessionSteps(device), ElementsAre(HasSubstr("install " + size)));
}

}  // namespace
}  // namespace droplet::test
