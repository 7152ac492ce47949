// A bundle of split APKs installed through the real adb's install-multiple: the fake device
// records the install session and each split's bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
#include "operations/operation_texts.h"
#include "tools/bundle/bundle_texts.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Drops the bundle and checks the summary, then clicks install and compares the device's own
// record with the bytes that went in. The x86 and mdpi entries are plain text, not APKs, and the
// list of writes would show either one if it were sent.
TEST(BundleEndToEndTest, AnApksInstallsItsFittingSplitsInOneSession) {
  // Declared outside the inner block, so the dialog, the folder and the device are gone by the
  // time Stop is called.
  PrivateAdbServer server;
  {
    FakeDevice device({});
    ASSERT_TRUE(server.Attach(device.Serial(), "device"));
    TempDir dir;
    const std::string base = ReadWholeFile(BuildTestApk(dir.Path(), "base", "com.droplet.e2e.split"));
    const std::string dense = ReadWholeFile(BuildTestApk(dir.Path(), "dense", "com.droplet.e2e.split"));
    const std::string arm = ReadWholeFile(BuildTestApk(dir.Path(), "arm", "com.droplet.e2e.split"));
    // Among the splits expected to fit, the archive order is base, arm64, xxhdpi. The summary, the
    // log and the writes below are all expected in that order, so moving an entry here changes
    // those checks too.
    const std::string bundle = dir.WriteFile(
        "应用.apks", BuildZip({{"toc.pb", "toc"},
                                {"splits/base-master.apk", base},
                                {"splits/base-x86.apk", "not for this device"},
                                {"splits/base-arm64_v8a.apk", arm, false},
                                {"splits/base-mdpi.apk", "not for this screen"},
                                {"splits/base-xxhdpi.apk", dense}}));

    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    // Declared after the dialog, so it is destroyed before it, while both the dialog and the view
    // still exist.
    const ClosesFirst closing(view);
    dialog.OnInitDialog();
    dialog.OnDropFiles(bundle);
    // The log is read only once the dialog has settled. A failure ends the test here, because the
    // later checks and the install click depend on a finished inspection.
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    EXPECT_EQ(dialog.LastPackage(), "com.droplet.e2e.split");
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("包名：com.droplet.e2e.split"));
    // The summary says it is a bundle and which of its splits the device gets.
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("安装包：.apks 捆绑包，含 5 个拆分 APK\n适合所选设备的 APK（3 个）："
                                              "splits/base-master.apk、splits/base-arm64_v8a.apk、splits/base-xxhdpi.apk"));

    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("splits/base-master.apk、splits/base-arm64_v8a.apk、splits/base-xxhdpi.apk"));
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("Success"));
    EXPECT_THAT(view.Messages(), IsEmpty());

    // Cuts the last word off each session event: "install-write 1 1.apk 5000 DIGEST" becomes
    // "install-write 1 1.apk 5000", and "install-commit 1" becomes "install-commit". The hyphen in
    // the prefix keeps out a plain "install LENGTH SHA256".
    std::vector<std::string> session;
    for (const std::string& event : device.Events()) {
      if (event.rfind("install-", 0) == 0) session.push_back(event.substr(0, event.rfind(' ')));
    }
    // The size announced for the session counts the three chosen splits only, not the two left
    // out.
    const std::string total = std::to_string(base.size() + arm.size() + dense.size());
    EXPECT_THAT(session, ::testing::ElementsAre("install-create", "install-write 1 1.apk " + std::to_string(base.size()),
                                                "install-write 1 2.apk " + std::to_string(arm.size()),
                                                "install-write 1 3.apk " + std::to_string(dense.size()),
                                                "install-commit"))
        << ::testing::PrintToString(device.Events());
    // The cut above also took the total off install-create, so it is checked here on the uncut
    // event. The match is on the whole line, so options after the total would fail it.
    EXPECT_THAT(device.Events(), ::testing::Contains("install-create " + total));
    // The numbers follow the order of the writes, so arm is 2 and dense is 3, although dense is
    // built before arm above.
    EXPECT_EQ(device.InstalledBytes(1), base);
    EXPECT_EQ(device.InstalledBytes(2), arm);
    EXPECT_EQ(device.InstalledBytes(3), dense);
  }
  EXPECT_TRUE(server.Stop());
}

// The events of the device's installs and uninstalls.
std::vector<std::string> InstallsAndUninstalls(const FakeDevice& device) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // "uninstall" does not start with "install" and needs its own test; "open" and "push" events
  // drop out.
  std::vector<std::string> events;
  for (const std::string& event : device.Events()) {
    if (event.rfind("install", 0) == 0 || event.rfind("uninstall", 0) == 0) events.push_back(event);
  }
  return events;
}

// A bundle with many language splits, one of them with a line feed in its name: one install-multiple
// with every split (its command line far longer than a one-APK install may be), the name escaped.
TEST(BundleEndToEndTest, ManyLanguageSplitsInstallAndAnOddNameIsShownEscaped) {
  PrivateAdbServer server;
  {
    FakeDevice device({});
    ASSERT_TRUE(server.Attach(device.Serial(), "device"));
    TempDir dir;
    const std::string package = "com.droplet.e2e.languages";
    // The base comes first and the loop adds one split for each language, all of the same package.
    // The language is also the name of the built test APK.
    std::vector<ZipBuildEntry> entries = {{"toc.pb", "toc"},
                                          {"splits/base-master.apk", ReadWholeFile(BuildTestApk(dir.Path(), "base", package))}};
    for (const char* language : {"de", "en", "es", "fr", "it", "ja", "ko", "pt", "ru", "tr", "vi", "zh"}) {
      entries.push_back({std::string("splits/base-") + language + ".apk",
                         ReadWholeFile(BuildTestApk(dir.Path(), language, package))});
    }
    // "安装成功" after a line feed, in UTF-8 whatever the execution character set.
    entries.push_back({"splits/base-x\n\xE5\xAE\x89\xE8\xA3\x85\xE6\x88\x90\xE5\x8A\x9F.apk",
                       ReadWholeFile(BuildTestApk(dir.Path(), "odd", package))});
    const std::string bundle = dir.WriteFile("languages.apks", BuildZip(entries));

    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    const ClosesFirst closing(view);
    dialog.OnInitDialog();
    dialog.OnDropFiles(bundle);
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    // One copy of the log serves all the checks below, from the split names to the final
    // "Success".
    const std::string log = view.Text(IDC_LOG);
    EXPECT_THAT(log, HasSubstr("splits/base-de.apk"));
    // The name must appear with a backslash and the letter n, two characters, where the archive
    // has one line feed.
    EXPECT_THAT(log, HasSubstr("splits/base-x\\n\xE5\xAE\x89\xE8\xA3\x85\xE6\x88\x90\xE5\x8A\x9F.apk"));
    // A raw line feed would put the four characters at the start of a log line, where a success
    // verdict stands. The ".apk" right after them keeps a real verdict line from matching, since
    // that goes on with a colon.
    EXPECT_THAT(log, Not(HasSubstr("\n\xE5\xAE\x89\xE8\xA3\x85\xE6\x88\x90\xE5\x8A\x9F.apk")));
    EXPECT_THAT(view.Messages(), IsEmpty());
    const std::vector<std::string> events = InstallsAndUninstalls(device);
    // 14 writes are the base, the 12 languages and the oddly named split. The count would show a
    // split that was dropped or sent twice.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("install-write", 0) == 0; }),
              14)
        << ::testing::PrintToString(events);
    EXPECT_THAT(events, ::testing::Contains("install-commit 1"));
    EXPECT_THAT(log, HasSubstr("Success"));
  }
  EXPECT_TRUE(server.Stop());
}

// Bundles that would install, or put files for, another app than the one inspected are refused:
// nothing is installed or uninstalled, and the log says why. Standalones of one app install the one
// that fits, and an OBB file in the app's own folder is copied there.
TEST(BundleEndToEndTest, OnlyTheInspectedAppIsInstalledAndGivenOBBFiles) {
  // One device serves the refused bundles, the standalone install and the OBB copy in turn. Its
  // events add up over the whole test, so a later check also sees what the earlier steps caused,
  // and the order of the parts matters.
  PrivateAdbServer server;
  {
    FakeDevice device({});
    ASSERT_TRUE(server.Attach(device.Serial(), "device"));
    TempDir dir;
    const std::string app = ReadWholeFile(BuildTestApk(dir.Path(), "app", "com.droplet.e2e.app"));
    const std::string appArm = ReadWholeFile(BuildTestApk(dir.Path(), "app_arm", "com.droplet.e2e.app"));
    const std::string other = ReadWholeFile(BuildTestApk(dir.Path(), "other", "com.droplet.e2e.other"));
    const std::string victimObb = "Android/obb/com.droplet.e2e.other/main.1.com.droplet.e2e.other.obb";
    // One refused bundle: the label only marks failure messages, the file name gives the bundle's
    // type by its extension, and the refusal is text the log must contain.
    struct Case {
      const char* label;
      std::string file;
      std::vector<ZipBuildEntry> entries;
      std::string refusal;
    };
    // In the first case the manifest lists only a config split, and that file holds the other app.
    // The second and third point an OBB file at the other app's folder, the third with a manifest
    // that names that app as well. In the last the arm64 standalone belongs to the other app.
    // Where a path is needed, the raw string is closed, the path added and the JSON finished by a
    // second raw string.
    const std::vector<Case> cases = {
        {"split_apks without the base", "nobase.xapk",
         {{"manifest.json", R"({"package_name":"com.droplet.e2e.app",
             "split_apks":[{"file":"config.arm64_v8a.apk","id":"config.arm64_v8a"}]})"},
          {"com.droplet.e2e.app.apk", app},
          {"config.arm64_v8a.apk", other}},
         bundle_texts::kManifestWithoutBase},
        {"an OBB file for another app's folder", "obb.xapk",
         {{"manifest.json", R"({"package_name":"com.droplet.e2e.app",
             "split_apks":[{"file":"com.droplet.e2e.app.apk","id":"base"}],
             "expansions":[{"file":"main.obb","install_path":")" + victimObb + R"("}]})"},
          {"com.droplet.e2e.app.apk", app},
          {"main.obb", "data"}},
         bundle_texts::ObbPathRefused(victimObb, "com.droplet.e2e.app")},
        {"a manifest that names another app than its base", "named.xapk",
         {{"manifest.json", R"({"package_name":"com.droplet.e2e.other",
             "split_apks":[{"file":"com.droplet.e2e.app.apk","id":"base"}],
             "expansions":[{"file":"main.obb","install_path":")" + victimObb + R"("}]})"},
          {"com.droplet.e2e.app.apk", app},
          {"main.obb", "data"}},
         bundle_install_texts::ObbPackageMismatch("com.droplet.e2e.other", "com.droplet.e2e.app")},
        {"standalone APKs of two apps", "two.apks",
         {{"toc.pb", "toc"},
          {"standalones/standalone-armeabi_v7a.apk", app},
          {"standalones/standalone-arm64_v8a.apk", other}},
         bundle_install_texts::StandaloneOfAnotherApp("standalones/standalone-arm64_v8a.apk",
                                                      "standalones/standalone-armeabi_v7a.apk")},
    };
    // Each case gets its own view and dialog, so the refusal found in the log cannot come from the
    // case before.
    for (const Case& c : cases) {
      const std::string bundle = dir.WriteFile(c.file, BuildZip(c.entries));
      RecordingView view;
      // Questions are answered with yes, so a case cannot pass just because a prompt was declined.
      view.AlwaysAnswer(true);
      CDropletDlg dialog(view, ScriptedDeviceOptions());
      const ClosesFirst closing(view);
      dialog.OnInitDialog();
      dialog.OnDropFiles(bundle);
      ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
      dialog.OnInstallClicked();
      ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
      // Read only after both the drop and the install click, so it does not matter at which of the
      // two steps the bundle is refused.
      EXPECT_THAT(view.Text(IDC_LOG), HasSubstr(c.refusal)) << c.label;
      // Uninstall is clicked too, because a refused bundle must not leave the other app as the
      // package it acts on.
      dialog.OnUninstallClicked();
      ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
      // Covers plain installs and every session step, as they share the prefix. It also holds for
      // an empty list, the result when the device was asked for neither an install nor an
      // uninstall.
      EXPECT_THAT(InstallsAndUninstalls(device), ::testing::Each(::testing::Not(::testing::StartsWith("install"))))
          << c.label;
      // Only an uninstall of the other package fails here; one of com.droplet.e2e.app passes both
      // checks.
      for (const std::string& event : InstallsAndUninstalls(device)) EXPECT_NE(event, "uninstall com.droplet.e2e.other") << c.label;
    }
    // The same standalones of one app install the one that fits the device.
    const std::string bundle = dir.WriteFile("one.apks", BuildZip({{"toc.pb", "toc"},
                                                                    {"standalones/standalone-armeabi_v7a.apk", app},
                                                                    {"standalones/standalone-arm64_v8a.apk", appArm}}));
    // A new view starts without the refusals above, and no answers are set up for it, unlike in
    // the cases.
    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    const ClosesFirst closing(view);
    dialog.OnInitDialog();
    dialog.OnDropFiles(bundle);
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("standalones/standalone-arm64_v8a.apk"));
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("Success"));
    // This commit belongs to the standalone install: the checks in the loop allow no session step
    // before it.
    EXPECT_THAT(device.Events(), ::testing::Contains("install-commit 1"));

    // An OBB file in the app's own folder is copied there after the install.
    const std::string ownObb = "Android/obb/com.droplet.e2e.app/main.1.com.droplet.e2e.app.obb";
    // The path differs from the refused one only in the package, both in the folder and in the
    // file name. The OBB file is 100000 bytes long, the number the push event must repeat.
    const std::string game = dir.WriteFile(
        "game.xapk", BuildZip({{"manifest.json", R"({"package_name":"com.droplet.e2e.app",
                                  "split_apks":[{"file":"com.droplet.e2e.app.apk","id":"base"}],
                                  "expansions":[{"file":"main.obb","install_path":")" + ownObb + R"("}]})"},
                               {"com.droplet.e2e.app.apk", app},
                               {"main.obb", std::string(100000, 'd')}}));
    // The first dialog is still alive here. At the end of the block this one and its guard go
    // first, then the earlier pair.
    RecordingView gameView;
    CDropletDlg gameDialog(gameView, ScriptedDeviceOptions());
    const ClosesFirst closingGameDialog(gameView);
    gameDialog.OnInitDialog();
    gameDialog.OnDropFiles(game);
    ASSERT_TRUE(Settled(gameDialog, std::chrono::seconds(60)));
    gameDialog.OnInstallClicked();
    ASSERT_TRUE(Settled(gameDialog, std::chrono::seconds(60)));
    // The manifest's path is relative; the place on the device is that path with "/sdcard/" in
    // front.
    EXPECT_THAT(gameView.Text(IDC_LOG), HasSubstr(bundle_install_texts::ObbPushed("/sdcard/" + ownObb)));
    // The pushes are gathered from the device's whole life. Exactly one entry therefore also
    // proves that the refused bundles with an OBB file pushed nothing.
    std::vector<std::string> pushes;
    for (const std::string& event : device.Events()) {
      if (event.rfind("push ", 0) == 0) pushes.push_back(event);
    }
    EXPECT_THAT(pushes, ::testing::ElementsAre("push /sdcard/" + ownObb + " 100000"));
  }
  EXPECT_TRUE(server.Stop());
}

// The app is installed and its OBB file is refused by the device: one verdict that says both, with
// the cause the device gave through adb.
TEST(BundleEndToEndTest, AnObbFileTheDeviceRefusesLeavesTheAppInstalledWithoutItsData) {
  // The bundle is valid and its OBB path is the app's own, so the inspection passes and the only
  // failure is the one set up in the device's file service.
  PrivateAdbServer server;
  {
    FakeDevice device({.pushFailure = "No space left on device"});
    ASSERT_TRUE(server.Attach(device.Serial(), "device"));
    TempDir dir;
    const std::string app = ReadWholeFile(BuildTestApk(dir.Path(), "app", "com.droplet.e2e.app"));
    const std::string obb = "Android/obb/com.droplet.e2e.app/main.1.com.droplet.e2e.app.obb";
    const std::string game = dir.WriteFile(
        "game.xapk", BuildZip({{"manifest.json", R"({"package_name":"com.droplet.e2e.app",
                                  "split_apks":[{"file":"com.droplet.e2e.app.apk","id":"base"}],
                                  "expansions":[{"file":"main.obb","install_path":")" + obb + R"("}]})"},
                               {"com.droplet.e2e.app.apk", app},
                               {"main.obb", std::string(1000, 'd')}}));
    RecordingView view;
    CDropletDlg dialog(view, ScriptedDeviceOptions());
    const ClosesFirst closing(view);
    dialog.OnInitDialog();
    dialog.OnDropFiles(game);
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    // The counts come from a manifest with one entry in split_apks and one in expansions.
    EXPECT_THAT(view.Text(IDC_LOG), HasSubstr("安装包：.xapk 捆绑包，含 1 个拆分 APK，另有 1 个数据文件（OBB）"));
    dialog.OnInstallClicked();
    ASSERT_TRUE(Settled(dialog, std::chrono::seconds(60)));
    // The search at position 0 demands that the latest log begins with the verdict and the
    // package; text found further down would not do.
    const std::string log = view.LatestLog();
    EXPECT_EQ(log.rfind(std::string(bundle_install_texts::kObbMissingVerdict) + "：com.droplet.e2e.app", 0), 0u) << log;
    // The device's English message is expected as Droplet's own text for a full device, on a line
    // of its own after the verdict.
    EXPECT_THAT(log, HasSubstr("\n原因：" + bundle_install_texts::ObbNotPushed("/sdcard/" + obb, bundle_install_texts::kObbNoSpace)));
    EXPECT_THAT(log, HasSubstr(bundle_install_texts::kObbFreeSpace));
    // The device records the push with its full 1000 bytes even though it refuses the file, which
    // shows that the copy was really tried.
    EXPECT_THAT(device.Events(), ::testing::Contains("push /sdcard/" + obb + " 1000"));
  }
  EXPECT_TRUE(server.Stop());
}

}  // namespace
}  // namespace droplet::test
