// A bundle of split APKs installed through the real adb's install-multiple: the fake device
// records the install session and each split's bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/e2e/fake_device.h"
#include "tests/support/private_adb_server.h"
#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"
#include "tests/ui/scripted_device_options.h"
#include "tests/support/whole_file.h"
#include "tests/tools/zip/zip_builder.h"
#include "tests/ui/recording_view.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(BundleEndToEndTest, AnApksInstallsItsFittingSplitsInOneSession) {
  PrivateAdbServer server;
  {
    FakeDevice device({});
    ASSERT_TRUE(server.Attach(device.Serial(), "device"));
    TempDir dir;
    const std::string base = ReadWholeFile(BuildTestApk(dir.Path(), "base", "com.droplet.e2e.split"));
    const std::string dense = ReadWholeFile(BuildTestApk(dir.Path(), "dense", "com.droplet.e2e.split"));
    const std::string arm = ReadWholeFile(BuildTestApk(dir.Path(), "arm", "com.droplet.e2e.split"));
    const std::string bundle = dir.WriteFile(
        "应用.apks", BuildZip({{"toc.pb", "toc"},
                                {"splits/base-master.apk", base},
                                {"splits/base-x86.apk", "not for this device"},
                                {"splits/base-arm64_v8a.apk", arm, false},
                                {"splits/base-mdpi.apk", "not for this screen"},
                                {"splits/base-xxhdpi.apk", dense}}));

    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    dialog.OnInitDialog();
    dialog.OnDropFiles(bundle);
    ASSERT_TRUE(dialog.WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_EQ(dialog.LastPackage(), "com.droplet.e2e.split");
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("包名：com.droplet.e2e.split"));

    dialog.OnInstallClicked();
    ASSERT_TRUE(dialog.WaitUntilIdle(std::chrono::seconds(60)));
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("splits/base-master.apk、splits/base-arm64_v8a.apk、splits/base-xxhdpi.apk"));
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("Success"));
    EXPECT_THAT(view.Messages(), IsEmpty());

    std::vector<std::string> session;
    for (const std::string& event : device.Events()) {
      if (event.rfind("install-", 0) == 0) session.push_back(event.substr(0, event.rfind(' ')));
    }
    const std::string total = std::to_string(base.size() + arm.size() + dense.size());
    EXPECT_THAT(session, ::testing::ElementsAre("install-create", "install-write 1 1.apk " + std::to_string(base.size()),
                                                "install-write 1 2.apk " + std::to_string(arm.size()),
                                                "install-write 1 3.apk " + std::to_string(dense.size()),
                                                "install-commit"))
        << ::testing::PrintToString(device.Events());
    EXPECT_THAT(device.Events(), ::testing::Contains("install-create " + total));
    EXPECT_EQ(device.InstalledBytes(1), base);
    EXPECT_EQ(device.InstalledBytes(2), arm);
    EXPECT_EQ(device.InstalledBytes(3), dense);
  }
  EXPECT_TRUE(server.Stop());
}

}  // namespace
}  // namespace droplet::test
