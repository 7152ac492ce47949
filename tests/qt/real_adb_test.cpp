// The window with Debian's real adb and no device attached: it opens, with an empty device box.
// The adb server is the test's own (a private port and HOME) and is stopped at the end.
#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

#include "tests/support/private_adb_server.h"
#include "ui/qt/droplet_window.h"

using namespace droplet;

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
    QCOMPARE(QString::fromUtf8(window.GetItemText(IDC_LOG)), QString::fromUtf8("日志"));
    QCOMPARE(window.GetItemText(IDC_APK_PATH), std::string());
    QCOMPARE(qobject_cast<QPlainTextEdit*>(window.Control(IDC_APK_PATH))->placeholderText(),
             QString::fromUtf8("文件路径"));
    QVERIFY(server.Stop());
  }
};

QTEST_MAIN(RealAdbTest)
#include "real_adb_test.moc"
