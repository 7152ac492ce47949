// The built program and its installation: what a user without a display sees, and what
// `cmake --install` puts in place.
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "association/desktop_entry.h"
#include "tests/support/fake_tools.h"
#include "tests/support/whole_file.h"
#include "tests/support/process_probe.h"

namespace {

QString ReadAll(const QString& path) {
  return QString::fromStdString(droplet::test::ReadWholeFile(QFile::encodeName(path).toStdString()));
}

// The program's environment on the offscreen platform, with a runtime folder of its own: a Droplet
// that runs elsewhere for this user is never handed the test's files.
QProcessEnvironment OffscreenWithRuntime(const droplet::test::TempDir& runtime) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
  return environment;
}

// What a start that crashed leaves behind: the socket's file, with nothing listening on it.
void LeaveStaleSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  QVERIFY(path.size() < sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  QVERIFY(fd >= 0);
  QVERIFY(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
  close(fd);
}

bool Inspected(const droplet::test::FakeTools& tools, const std::string& path) {
  const std::vector<std::string> expected = {"d", "badging", path};
  const auto calls = tools.Calls("aapt");
  return std::find(calls.begin(), calls.end(), expected) != calls.end();
}

}  // namespace

class AppTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutADisplayItSaysSoAndEnds() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three have to go: the session running the tests may have a display, or may have chosen a
    // platform plugin such as offscreen, and the program would then start normally.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(DROPLET_PROGRAM, {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // no abort, no core dump
    QCOMPARE(program.exitCode(), 1);
    const QString error = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(error.contains(QString::fromUtf8("没有可用的图形显示")), qPrintable(error));
  }

  // The usage in Chinese on standard output, in place of the window (no display is needed).
  void aHelpArgumentPrintsTheUsage_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("--help") << "--help";
    QTest::newRow("-h") << "-h";
  }
  void aHelpArgumentPrintsTheUsage() {
    QFETCH(QString, argument);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(DROPLET_PROGRAM, {argument});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QString usage = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(usage.startsWith(QString::fromUtf8("用法：\n  droplet [文件…]\n")), qPrintable(usage));
    for (const char* part : {"droplet --help", "droplet --version", ".apks", ".xapk", ".apkm", "多个"}) {
      QVERIFY2(usage.contains(QString::fromUtf8(part)), part);
    }
    QVERIFY(program.readAllStandardError().isEmpty());
  }

  // The path reaches the inspection as given, even when it is shaped like one of Qt's options.
  void commandLinePathIsTakenBeforeQtReadsIt_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("inspected");
    // Qt's application object removes the options it knows from the argument list, and -style= and
    // -reverse are among them. Read after that, the first row's file would be gone.
    QTest::newRow("a file named like a Qt option") << QStringList{"-style=x.apk"} << "-style=x.apk";
    QTest::newRow("a Qt option, then the file") << QStringList{"-reverse", "x.apk"} << "x.apk";
  }

  void commandLinePathIsTakenBeforeQtReadsIt() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, inspected);
    droplet::test::FakeTools tools;
    droplet::test::TempDir folder, runtime;
    folder.WriteFile(inspected.toStdString(), "PK");
    QProcess program;
    program.setProcessEnvironment(OffscreenWithRuntime(runtime));
    program.setWorkingDirectory(QString::fromStdString(folder.Path()));
    program.start(DROPLET_PROGRAM, arguments);
    QVERIFY(program.waitForStarted(30000));
    // Made absolute, so that the tool never reads the name as an option.
    const std::vector<std::string> expected = {"d", "badging", folder.Path() + "/" + inspected.toStdString()};
    const bool seen = droplet::test::WaitUntil(
        [&] {
          const auto calls = tools.Calls("aapt");
          return std::find(calls.begin(), calls.end(), expected) != calls.end();
        },
        std::chrono::seconds(30));
    program.kill();
    program.waitForFinished(30000);
    QVERIFY2(seen, qPrintable(inspected));
  }

  // While a window is open, a second start (as a file manager opens a file) hands its files to it
  // and ends; the running window inspects them. A start without files ends too (its window comes
  // forward). The socket that a crashed start left is replaced by the next window's.
  void aSecondStartHandsItsFilesToTheRunningWindow_data() {
    QTest::addColumn<bool>("staleSocket");
    QTest::newRow("the first start") << false;
    QTest::newRow("after a crash") << true;
  }

  void aSecondStartHandsItsFilesToTheRunningWindow() {
    QFETCH(bool, staleSocket);
    droplet::test::FakeTools tools;
    droplet::test::TempDir folder, runtime;
    if (staleSocket) LeaveStaleSocket(runtime.Path() + "/droplet-" + std::to_string(getuid()) + ".socket");
    const std::string first = folder.WriteFile("first.apk", "PK");
    const std::string second = folder.WriteFile("second app.apk", "PK");
    const std::string third = folder.WriteFile("third.apk", "PK");
    QProcess running;
    running.setProcessEnvironment(OffscreenWithRuntime(runtime));
    running.start(DROPLET_PROGRAM, {QString::fromStdString(first)});
    QVERIFY(running.waitForStarted(30000));
    // Its window has taken its own file: it listens.
    QVERIFY(droplet::test::WaitUntil([&] { return Inspected(tools, first); }, std::chrono::seconds(30)));

    const struct {
      QStringList arguments;
      std::vector<std::string> inspected;
    } starts[] = {
        {{"second app.apk", "third.apk"}, {second, third}},  // relative to the second start's folder
        {{}, {}},
    };
    for (const auto& start : starts) {
      QProcess again;
      again.setProcessEnvironment(OffscreenWithRuntime(runtime));
      again.setWorkingDirectory(QString::fromStdString(folder.Path()));
      again.start(DROPLET_PROGRAM, start.arguments);
      QVERIFY(again.waitForFinished(30000));
      QCOMPARE(again.exitStatus(), QProcess::NormalExit);
      QCOMPARE(again.exitCode(), 0);
      QVERIFY2(again.readAllStandardError().isEmpty(), "the second start says nothing");
      for (const std::string& path : start.inspected) {
        QVERIFY2(droplet::test::WaitUntil([&] { return Inspected(tools, path); }, std::chrono::seconds(30)),
                 path.c_str());
      }
    }
    QCOMPARE(running.state(), QProcess::Running);
    QCOMPARE(tools.Calls("aapt").size(), 3u);
    running.kill();
    running.waitForFinished(30000);
  }

  // Two starts at once (a file manager that starts one program a file): one window, which takes
  // both files; the other start ends by itself.
  void twoStartsAtOnceOpenOneWindow() {
    droplet::test::FakeTools tools;
    droplet::test::TempDir folder, runtime;
    const std::string files[] = {folder.WriteFile("a.apk", "PK"), folder.WriteFile("b.apk", "PK")};
    QProcess starts[2];
    for (int i = 0; i < 2; ++i) {
      starts[i].setProcessEnvironment(OffscreenWithRuntime(runtime));
      starts[i].start(DROPLET_PROGRAM, {QString::fromStdString(files[i])});
    }
    for (const std::string& file : files) {
      QVERIFY2(droplet::test::WaitUntil([&] { return Inspected(tools, file); }, std::chrono::seconds(30)), file.c_str());
    }
    QTRY_VERIFY_WITH_TIMEOUT(starts[0].state() == QProcess::NotRunning || starts[1].state() == QProcess::NotRunning,
                             30000);
    const int ended = starts[0].state() == QProcess::NotRunning ? 0 : 1;
    QCOMPARE(starts[ended].exitCode(), 0);
    QCOMPARE(starts[1 - ended].state(), QProcess::Running);
    QCOMPARE(tools.Calls("aapt").size(), 2u);
    starts[1 - ended].kill();
    starts[1 - ended].waitForFinished(30000);
  }

  void installPutsProgramEntryAndIconInPlace_data() {
    QTest::addColumn<bool>("staged");
    QTest::newRow("into the prefix") << false;
    QTest::newRow("staged with DESTDIR") << true;
  }

  void installPutsProgramEntryAndIconInPlace() {
    QFETCH(bool, staged);
    droplet::test::TempDir scratch;
    // The space makes the install scripts and the entry's Exec line prove that they quote the
    // path.
    const QString prefix = QString::fromUtf8(scratch.Path()) + "/usr local";
    const QString stage = staged ? QString::fromUtf8(scratch.Path()) + "/stage" : QString();
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A DESTDIR inherited from a packaging build would move the unstaged row's files away from
    // where the test looks.
    environment.remove("DESTDIR");
    if (staged) environment.insert("DESTDIR", stage);
    install.setProcessEnvironment(environment);
    install.start(DROPLET_CMAKE, {"--install", DROPLET_BUILD_DIR, "--prefix", prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    // DESTDIR is put in front of the full prefix: with scratch folder /tmp/t the staged root is
    // "/tmp/t/stage/tmp/t/usr local". Unstaged, the stage is empty and the root is the prefix
    // itself.
    const QString root = stage + prefix;
    const QFileInfo program(root + "/bin/droplet");
    QVERIFY(program.isFile() && program.isExecutable());

    const QString entryPath = root + "/share/applications/droplet.desktop";
    // Built from the prefix without the stage, since the entry has to name the place where the
    // program will finally be, not the staging folder.
    const std::string expected = droplet::DesktopEntryText((prefix + "/bin/droplet").toUtf8().toStdString());
    QCOMPARE(ReadAll(entryPath), QString::fromUtf8(expected));
    QProcess validate;
    validate.start("desktop-file-validate", {entryPath});
    QVERIFY(validate.waitForFinished(30000));
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());

    const QImage icon(root + "/share/icons/hicolor/128x128/apps/droplet.png");
    // An icon that is missing or cannot be read loads as a null image of size 0 by 0, so this one
    // check covers that too.
    QCOMPARE(icon.size(), QSize(128, 128));
  }
};

QTEST_MAIN(AppTest)
#include "app_test.moc"
