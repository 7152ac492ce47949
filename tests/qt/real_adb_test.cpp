// The window with Debian's real tools: with adb and no device attached it opens, with an empty
// device box (the adb server is the test's own, on a private port and HOME, stopped at the end);
// with aapt it inspects an APK whose package name is a million characters long.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "tests/e2e/fake_device.h"
#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"  // TempDir, ScopedEnvVar
#include "tests/support/private_adb_server.h"
#include "ui/dialog_texts.h"
#include "ui/log_box_text.h"
#include "ui/qt/droplet_window.h"
#include "ui/qt/wireless_dialog.h"

using namespace droplet;
using namespace std::chrono_literals;

class RealAdbTest : public QObject {
  Q_OBJECT

 private slots:
  void noDeviceOpensTheWindowWithAnEmptyDeviceBox() {
    if (QStandardPaths::findExecutable("adb").isEmpty()) QSKIP("adb is not installed");
    test::PrivateAdbServer server;
    DropletWindow window(DialogOptions{});
    window.Logic().OnInitDialog();  // starts the server with the first "adb devices"
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.DeviceCount(), 0);
    QCOMPARE(window.SelectedDevice(), -1);
    QCOMPARE(qobject_cast<QComboBox*>(window.Control(IDC_DEVICES))->currentText(), QString());
    QVERIFY(window.Logic().Devices().empty());
    QCOMPARE(QString::fromUtf8(window.LogText()), QString::fromUtf8("日志"));
    QCOMPARE(window.PathText(), std::string());
    QCOMPARE(qobject_cast<QPlainTextEdit*>(window.Control(IDC_APK_PATH))->placeholderText(),
             QString::fromUtf8("文件路径"));
    QVERIFY(server.Stop());
  }

  // aapt prints the name as one line of a million characters. The log box gets a bounded text, the
  // whole output goes to a file in the temporary folder, and the window answers all along (the
  // bound here only tells a window that answers from one that froze, as one did for minutes; the
  // speed goal is measured by bench/log_box_bench).
  void aMillionCharacterPackageNameIsInspectedWhileTheWindowAnswers() {
    if (QStandardPaths::findExecutable("aapt").isEmpty()) QSKIP("aapt is not installed");
    test::TempDir dir, temp;
    const test::ScopedEnvVar tmpdir("TMPDIR", temp.Path());
    const std::string package = "com." + std::string(1000000, 'a');
    const std::string apk = test::BuildTestApk(dir.Path(), "long-name", package);
    if (QStandardPaths::findExecutable("adb").isEmpty()) QSKIP("adb is not installed");
    test::PrivateAdbServer server;

    DropletWindow window(DialogOptions{});
    window.Logic().OnInitDialog();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Logic().OnDropFiles(apk);
    QElapsedTimer sinceLast;
    sinceLast.start();
    qint64 longestGap = 0;
    QDeadlineTimer bound(120s);
    while (!window.Logic().WaitUntilIdle(0ms) && !bound.hasExpired()) {
      QTest::qWait(10);
      longestGap = std::max(longestGap, sinceLast.restart());
    }
    QTest::qWait(10);
    longestGap = std::max(longestGap, sinceLast.restart());
    QVERIFY(window.Logic().WaitUntilIdle(0ms));
    QVERIFY2(longestGap < 10000, qPrintable(QString("the window did not answer for %1 ms").arg(longestGap)));

    QCOMPARE(window.Logic().LastPackage(), package);
    const std::string shown = window.LogText();
    QVERIFY2(shown.size() < kLogBoxBytes + kLogBoxBytes / kLogBoxLineBytes + 512, qPrintable(QString::number(shown.size())));
    QVERIFY(shown.find("com.aaaa") != std::string::npos);
    const std::size_t note = shown.find("字节，完整输出见 ");
    QVERIFY(note != std::string::npos);
    const std::size_t pathBegin = note + std::string("字节，完整输出见 ").size();
    const std::string saved = shown.substr(pathBegin, shown.find("）…", pathBegin) - pathBegin);
    QCOMPARE(std::filesystem::path(saved).parent_path().string(), temp.Path());
    std::ifstream in(saved, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QVERIFY(whole.find("package: name='" + package + "'") != std::string::npos);
    QVERIFY(server.Stop());
  }

  // "按地址连接" with the real adb: the fake device on loopback is connected from the dialog, shows
  // up in the device box like a cable one and takes an install. (Pairing needs adb 30 or newer; with
  // Debian's 29 the dialog says so and connecting by address is what is left.)
  void aDeviceConnectedByAddressAppearsInTheDeviceBoxAndTakesAnInstall() {
    if (QStandardPaths::findExecutable("adb").isEmpty()) QSKIP("adb is not installed");
    if (QStandardPaths::findExecutable("aapt").isEmpty()) QSKIP("aapt is not installed");
    test::TempDir dir, config;
    const test::ScopedEnvVar configVar("XDG_CONFIG_HOME", config.Path());
    const std::string apk = test::BuildTestApk(dir.Path(), "hello", "com.droplet.e2e.hello");
    test::PrivateAdbServer server;
    test::FakeDevice device({});

    DropletWindow window(DialogOptions{});
    window.Logic().OnInitDialog();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.DeviceCount(), 0);
    WirelessDialog* wireless = window.OpenWireless();
    QSignalSpy finished(wireless, &WirelessDialog::stepFinished);
    wireless->ConnectTo(QString::fromStdString(device.Serial()));
    while (finished.isEmpty() || wireless->Busy()) QVERIFY(finished.wait(30000));
    QVERIFY2(wireless->OutcomeText().endsWith(QString::fromStdString("已连接 " + device.Serial() + "，手机会出现在设备列表中。")),
             qPrintable(wireless->OutcomeText()));

    QDeadlineTimer bound(30s);
    while (window.DeviceCount() == 0 && !bound.hasExpired()) QTest::qWait(20);
    QCOMPARE(window.DeviceCount(), 1);
    // The window's tasks run on its thread: it goes on answering while the operations run.
    const auto settled = [&window] {
      QDeadlineTimer operation(60s);
      while (!window.Logic().WaitUntilIdle(0ms) && !operation.hasExpired()) QTest::qWait(10);
      QTest::qWait(10);
      return window.Logic().WaitUntilIdle(0ms);
    };
    QVERIFY(settled());
    window.Logic().OnDropFiles(apk);
    QVERIFY(settled());
    window.Logic().OnInstallClicked();
    QVERIFY(settled());
    // The install's part: the log keeps the inspection above it, below a rule.
    const std::string log = window.LogText();
    const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
    const std::string latest = log.find(rule) == std::string::npos ? log : log.substr(log.rfind(rule) + rule.size());
    QVERIFY2(latest.starts_with("安装成功：com.droplet.e2e.hello"), log.c_str());
    QVERIFY(!device.InstalledBytes(1).empty());
    wireless->close();
    QVERIFY(server.Stop());
  }
};

QTEST_MAIN(RealAdbTest)
#include "real_adb_test.moc"
