// The association button on Linux: a desktop entry and mimeapps.list in the user's XDG folders, which
// the desktop's own tool then reads back.
#include <QFile>
#include <QProcess>
#include <QtTest>

#include "tests/support/fake_tools.h"
#include "tests/support/isolated_desktop_posix.h"
#include "tests/support/whole_file.h"
#include "ui/qt/droplet_window.h"

using namespace droplet;

namespace {

// The path is encoded as the file system expects it, and the content is decoded as UTF-8, so
// Chinese text in the entry compares correctly.
QString ReadAll(const QString& path) {
  return QString::fromStdString(droplet::test::ReadWholeFile(QFile::encodeName(path).toStdString()));
}

}  // namespace

// Qt Test runs each private slot as a test. Each one builds its own home folder and window, so no
// association carries over to the next.
class AssociationTest : public QObject {
  Q_OBJECT

 private slots:
  void buttonMakesDropletTheDefaultForApkFiles() {
    test::TempDir home;
    // This must come before the window and the click: the entry and the list are then expected
    // under this home's data and config folders. Declared after the folder, it is also destroyed
    // before it.
    test::IsolatedDesktop scope(home.Path());
    const QString config = QString::fromUtf8(home.Path()) + "/config";
    QVERIFY(QDir().mkpath(config));
    {
      // An association that is already there, to show later that the button adds to the list
      // instead of replacing it. The inner block closes the file, so its content is written out
      // before the button reads it.
      QFile list(config + "/mimeapps.list");
      QVERIFY(list.open(QIODevice::WriteOnly));
      list.write("[Default Applications]\ntext/plain=editor.desktop;\n");
    }

    DialogOptions options;
    // The space makes quotes necessary in the Exec line, and %F has to stay outside them.
    options.programPath = "/opt/安装 工具/droplet";
    DropletWindow window(std::move(options));
    QTest::mouseClick(window.Control(IDC_ASSOCIATE), Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(window.LogText()),
             QString::fromUtf8("已将 .apk 文件关联到本程序。安装包 .apks、.xapk、.apkm 文件也已关联到本程序。"));

    const QString entry = ReadAll(QString::fromUtf8(home.Path()) + "/data/applications/droplet.desktop");
    QVERIFY2(entry.contains(QString::fromUtf8("Exec=\"/opt/安装 工具/droplet\" %F\n")), qPrintable(entry));
    QVERIFY2(entry.contains("MimeType=application/vnd.android.package-archive;application/x-apks;application/x-xapk;"
                            "application/x-apkm;\n"),
             qPrintable(entry));
    const QString list = ReadAll(config + "/mimeapps.list");
    QVERIFY2(list.contains("text/plain=editor.desktop;\n"), qPrintable(list));
    QVERIFY(list.contains("application/vnd.android.package-archive=droplet.desktop;\n"));
    QVERIFY(list.contains("application/x-xapk=droplet.desktop;\n"));

    QProcess query;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_CURRENT_DESKTOP");  // the generic XDG rules, not one desktop's own tool
    environment.remove("DESKTOP_SESSION");
    query.setProcessEnvironment(environment);
    query.start("xdg-mime", {"query", "default", "application/vnd.android.package-archive"});
    QVERIFY(query.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QString("droplet.desktop"));
  }

  void aFolderThatCannotBeWrittenIsReportedInTheLog() {
    test::TempDir home;
    test::IsolatedDesktop scope(home.Path());
    // A plain file in the folder's place makes creating data/applications fail whatever the user's
    // rights, which removing write permission would not do for root.
    home.WriteFile("data", "a file where the data folder should be");
    DropletWindow window(DialogOptions{});
    QTest::mouseClick(window.Control(IDC_ASSOCIATE), Qt::LeftButton);
    const QString log = QString::fromUtf8(window.LogText());
    QVERIFY2(log.startsWith(QString::fromUtf8("未能完成 .apk 文件关联")), qPrintable(log));
    // The message has to name the folder that failed, not only say that something did.
    QVERIFY2(log.contains("/data/applications"), qPrintable(log));
  }
};

QTEST_MAIN(AssociationTest)
#include "association_test.moc"
