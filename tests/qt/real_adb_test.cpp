// The window with Debian's real tools: with adb and no device attached it opens, with an empty
// device box (the adb server is the test's own, on a private port and HOME, stopped at the end);
// with aapt it inspects an APK whose package name is a million characters long.
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "tests/e2e/test_apk.h"
#include "tests/support/fake_tools.h"  // TempDir, ScopedEnvVar
#include "tests/support/private_adb_server.h"
#include "ui/log_box_text.h"
#include "ui/qt/droplet_window.h"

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
};

QTEST_MAIN(RealAdbTest)
#include "real_adb_test.moc"
