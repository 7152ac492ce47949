// The Qt window driving the real core against the fake adb and aapt: start-up, drops, install and
// uninstall, as a user does them.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QFileDialog>
#include <QPointer>
#include <QLineEdit>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <chrono>
#include <optional>

#include "apk/apk_texts.h"
#include "message_boxes.h"
#include "tests/apk/apk_file.h"
#include "tests/support/fake_tools.h"
#include "tests/support/process_probe.h"
#include "tests/support/test_env.h"
#include "tests/support/whole_file.h"
#include "tests/support/table_rows.h"
#include "tests/ui/scripted_device_options.h"
#include "operations/operation_texts.h"
#include "ui/qt/droplet_window.h"

using namespace droplet;
using namespace std::chrono_literals;
using Calls = std::vector<std::vector<std::string>>;

namespace {

// The window's captions while work runs and once it is done.
constexpr const char* kBusy = "处理中,请稍后...";
constexpr const char* kDone = "处理完成";

QString Q(const std::string& text) { return QString::fromUtf8(text); }

// A wait of 0 ms only asks. QTRY_VERIFY repeats the question and handles events in between, which
// a real wait on this thread would hold up.
bool Idle(DropletWindow& window) { return window.Logic().WaitUntilIdle(0ms); }

// Sends a drag over `control` and a drop there through the window's own dispatch, as a file manager's
// drop arrives; true when the drop was accepted.
bool DropOn(DropletWindow& window, int control, const QList<QUrl>& urls, Qt::DropActions offered) {
  // The events keep only a pointer to this object, so it must outlive both of them.
  QMimeData data;
  data.setUrls(urls);
  const QPoint at = window.Control(control)->geometry().center();
  // The enter event has to come first, because Qt hands a drop to the widget that accepted the
  // drag. Both go to windowHandle(), which exists only once the window has been shown.
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.windowHandle(), &enter);
  QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.windowHandle(), &drop);
  // Being accepted is not enough: the action must be copy or link. A move would tell the source
  // that it may remove its file.
  return drop.isAccepted() && (drop.dropAction() == Qt::CopyAction || drop.dropAction() == Qt::LinkAction);
}

// One ready device (SER1, no label) and an APK file.
struct OneDevice {
  // In a tool's script a real newline separates the steps, while "\\n" reaches the fake tool as an
  // escape inside the text to print. The constructor's body runs after the members are set up, so
  // tools is ready here; apk is declared after dir because it is written into it.
  OneDevice() { tools.On("adb", "devices", "out List of devices attached\\nSER1\\tdevice\\n"); }
  test::FakeTools tools;
  test::TempDir dir;
  const std::string apk = dir.WriteFile("a.apk", "PK");
};

// The inspections that aapt was asked for.
Calls Inspections(OneDevice& one) { return one.tools.Calls("aapt"); }

// The log's latest part: what follows its last rule.
std::string LatestPart(const std::string& log) {
  const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
  const std::size_t at = log.rfind(rule);
  return at == std::string::npos ? log : log.substr(at + rule.size());
}

// Answers the next open-file dialogs as a user would, once each has opened: chooses the next of
// `files` (an empty one cancels it), after noting what the dialog offered.
class FileDialogAnswers : public QObject {
 public:
  explicit FileDialogAnswers(QStringList files) : files_(std::move(files)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
    timer_.start(10);
  }
  QStringList titles, filters;
  QList<QFileDialog::FileMode> modes;

 private:
  // Each dialog takes the next answer, then is accepted once it names that file as selected.
  void Answer() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    if (dialog != answering_) {
      if (files_.isEmpty()) return;
      answering_ = dialog;
      titles << dialog->windowTitle();
      filters = dialog->nameFilters();
      modes << dialog->fileMode();
      answer_ = files_.takeFirst();
      if (answer_.isEmpty()) return dialog->reject();
    }
    // Typed into the dialog's name box, as a user would: selectFile() waits for the folder's model
    // and can be lost while it loads.
    const QFileInfo chosen(answer_);
    if (dialog->directory() != chosen.absoluteDir()) dialog->setDirectory(chosen.absoluteDir());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) return;
    name->setText(chosen.fileName());
    if (dialog->selectedFiles() != QStringList{answer_}) return;  // the next tick
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which checks the name
  }
  QStringList files_;
  QPointer<QFileDialog> answering_;
  QString answer_;
  QTimer timer_;
};

}  // namespace

class OperationsTest : public QObject {
  Q_OBJECT

 private slots:
  void drops_data() {
    QTest::addColumn<QStringList>("files");  // "@name" is a file in the test's folder
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QStringList>("inspected");  // empty: nothing is inspected
    const int copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("two files on the log box") << QStringList{"@first.apk", "@second.apk"} << IDC_LOG << copyOrMove
                                              << QStringList{"@first.apk", "@second.apk"};
    QTest::newRow("on the path box") << QStringList{"@second.apk"} << IDC_APK_PATH << copyOrMove
                                     << QStringList{"@second.apk"};
    QTest::newRow("on a button") << QStringList{"@first.apk"} << IDC_INSTALL << copyOrMove << QStringList{"@first.apk"};
    QTest::newRow("a web address before the file")
        << QStringList{"https://example.com/x.apk", "@second.apk"} << IDC_LOG << copyOrMove << QStringList{"@second.apk"};
    QTest::newRow("a name with blanks and Chinese") << QStringList{"@测试 应用.apk"} << IDC_LOG << int(Qt::LinkAction)
                                                    << QStringList{"@测试 应用.apk"};
    QTest::newRow("a folder: its own APK files, in the order of their names")
        << QStringList{"@apps"} << IDC_LOG << copyOrMove << QStringList{"@apps/a.apk", "@apps/b.apk"};
    QTest::newRow("web address only") << QStringList{"https://example.com/x.apk"} << IDC_LOG << copyOrMove
                                      << QStringList{};
    QTest::newRow("a move only") << QStringList{"@first.apk"} << IDC_LOG << int(Qt::MoveAction) << QStringList{};
  }

  void drops() {
    QFETCH(QStringList, files);
    QFETCH(int, control);
    QFETCH(int, offered);
    QFETCH(QStringList, inspected);
    test::FakeTools tools;
    test::TempDir dir;
    const auto local = [&](QString name) { return name.startsWith('@') ? Q(dir.Path()) + '/' + name.mid(1) : name; };
    for (const char* name : {"first.apk", "second.apk", "测试 应用.apk"}) dir.WriteFile(name, "PK");
    QVERIFY(QDir(Q(dir.Path())).mkpath("apps/sub"));
    for (const char* name : {"apps/b.apk", "apps/a.apk", "apps/readme.txt", "apps/sub/c.apk"}) dir.WriteFile(name, "PK");
    tools.On("aapt", "d badging *", "out package: name='com.example.dropped' versionCode='1'\\n");

    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QUrl> urls;
    for (const QString& file : files) urls << (file.startsWith('@') ? QUrl::fromLocalFile(local(file)) : QUrl(file));

    QCOMPARE(DropOn(window, control, urls, Qt::DropActions(offered)), !inspected.isEmpty());
    QCoreApplication::sendPostedEvents();  // the drop is handled once it has ended
    QTRY_VERIFY(Idle(window));
    if (inspected.isEmpty()) {
      QCOMPARE(tools.Calls("aapt"), Calls{});
      QCOMPARE(window.PathText(), std::string());
      return;
    }
    Calls calls;
    std::string box;
    for (const QString& file : inspected) {
      const std::string path = local(file).toUtf8().toStdString();
      calls.push_back({"d", "badging", path});
      box += (box.empty() ? "" : "\n") + path;
    }
    QCOMPARE(tools.Calls("aapt"), calls);
    QCOMPARE(window.PathText(), box);
    const std::string log = window.LogText();
    if (calls.size() == 1) {  // the summary, a blank line, aapt's output
      QCOMPARE(log.substr(log.find("\n\n") + 2), std::string("package: name='com.example.dropped' versionCode='1'"));
    } else {  // each file's summary under its name, then each output
      QCOMPARE(log.substr(0, log.find('\n')), "【1/2】" + calls[0][2]);
      QVERIFY(log.ends_with("【2/2】" + calls[1][2] + "\npackage: name='com.example.dropped' versionCode='1'"));
    }
    QCOMPARE(window.Logic().LastPackage(), std::string("com.example.dropped"));
    QVERIFY(boxes.Shown().isEmpty());
    // The log box keeps its own text: the drop went to the window.
    QVERIFY(!qobject_cast<QPlainTextEdit*>(window.Control(IDC_LOG))->toPlainText().contains("file:"));
  }

  void dropOfAFileWithoutApkInItsPathIsRefused() {
    test::FakeTools tools;
    test::TempDir dir;
    const std::string notes = dir.WriteFile("notes.txt", "hello");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window accepts any local file at this point. The refusal comes afterwards as a message,
    // so the drop still counts as accepted.
    QVERIFY(DropOn(window, IDC_LOG, {QUrl::fromLocalFile(Q(notes))}, Qt::CopyAction));
    QTRY_COMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown()[0].title, QString::fromUtf8("友情提示"));
    QCOMPARE(boxes.Shown()[0].icon, QMessageBox::NoIcon);
    QCOMPARE(window.PathText(), notes);  // shown before the check
    QTRY_VERIFY(Idle(window));
    // The refused path stays in the box, but aapt does not get to see it.
    QCOMPARE(tools.Calls("aapt"), Calls{});
  }

  void dropOfAFolderWithoutApkFilesSaysSo() {
    test::FakeTools tools;
    test::TempDir dir;
    dir.WriteFile("notes.txt", "hello");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(DropOn(window, IDC_LOG, {QUrl::fromLocalFile(Q(dir.Path()))}, Qt::CopyAction));
    QTRY_COMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown()[0].text,
             QString::fromUtf8("文件夹“" + dir.Path() +
                               "”里没有 APK 文件。本程序只看文件夹里直接放着的 APK 文件和安装包（.apks、.xapk、.apkm、.zip），"
                               "不看子文件夹；请把 APK 文件拖进窗口，或拖入装有 APK 文件的文件夹。"));
    QCOMPARE(window.PathText(), dir.Path());
    QTRY_VERIFY(Idle(window));
    QCOMPARE(tools.Calls("aapt"), Calls{});
  }

  // The bytes of the name reach the check as they are, and the message names the file.
  void dropOfANameThatIsNoUtf8IsRefusedClearly() {
    test::FakeTools tools;
    test::TempDir dir;
    // The byte E9 followed by a dot is not valid UTF-8. The dot also ends the hex escape, so no
    // letter of the name is drawn into it.
    const std::string latin1 = dir.WriteFile("caf\xE9.apk", "PK");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The URL is put together from percent-encoded bytes because a QString, which
    // QUrl::fromLocalFile takes, cannot carry a lone E9. The folder's slashes stay unencoded to
    // keep the path's structure.
    const QUrl url = QUrl::fromEncoded("file://" + QByteArray(dir.Path().c_str()).toPercentEncoding("/") + "/caf%E9.apk");
    QVERIFY(DropOn(window, IDC_LOG, {url}, Qt::CopyAction));
    QTRY_COMPARE(boxes.Shown().size(), 1);
    // The message spells the bad byte as the four characters \xE9, so the user can still recognise
    // the file.
    QCOMPARE(boxes.Shown()[0].text,
             QString::fromUtf8("文件名“" + dir.Path() + "/caf\\xE9.apk”不是有效的 UTF-8 编码，本程序无法使用。请将文件重命名后重试。"));
    QTRY_VERIFY(Idle(window));
    QCOMPARE(tools.Calls("aapt"), Calls{});
  }

  // Enter in the path box takes the typed path once; the focus leaving the box for another control
  // takes a new one.
  void aTypedPathIsInspectedOnceOnEnterOrWhenTheFocusLeavesTheBox() {
    OneDevice one;
    const std::string other = one.dir.WriteFile("b.apk", "PK");
    one.tools.On("aapt", "d badging *", "out package: name='com.example.typed' versionCode='1'\\n");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* path = qobject_cast<QPlainTextEdit*>(window.Control(IDC_APK_PATH));
    path->setFocus();
    QTest::keyClicks(path, Q(one.apk));
    QTest::keyClick(path, Qt::Key_Return);
    QTest::keyClick(path, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(path, Qt::Key_Tab);  // the focus leaves with the same path
    QTRY_VERIFY(Idle(window));
    QCOMPARE(Inspections(one), (Calls{{"d", "badging", one.apk}}));
    QCOMPARE(window.PathText(), one.apk);

    path->setFocus();
    path->selectAll();
    QTest::keyClicks(path, Q(other));
    QTest::mouseClick(qobject_cast<QPlainTextEdit*>(window.Control(IDC_LOG))->viewport(), Qt::LeftButton);
    QVERIFY(window.Control(IDC_LOG)->hasFocus());
    QTRY_VERIFY(Idle(window));
    QCOMPARE(Inspections(one), (Calls{{"d", "badging", one.apk}, {"d", "badging", other}}));
    QVERIFY(boxes.Shown().isEmpty());
  }

  // Ctrl+O, and a double click on the empty path box, open the system's open-file dialog for
  // several files; what it gives is taken as a drop, and a cancel leaves the box as it was.
  void theOpenFileDialogsFilesAreTakenAsADrop() {
    OneDevice one;
    one.tools.On("aapt", "d badging *", "out package: name='com.example.chosen' versionCode='1'\\n");
    test::MessageBoxes boxes;
    FileDialogAnswers answers({QString(), Q(one.apk)});
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* path = qobject_cast<QPlainTextEdit*>(window.Control(IDC_APK_PATH));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(answers.titles, QStringList{QString::fromUtf8("选择要安装的安卓应用")});
    QCOMPARE(answers.modes, QList<QFileDialog::FileMode>{QFileDialog::ExistingFiles});
    QCOMPARE(answers.filters.value(0), QString::fromUtf8("安卓应用（*.apk;*.apks;*.xapk;*.apkm） (*.apk *.apks *.xapk *.apkm)"));
    QCOMPARE(window.PathText(), std::string());

    QTest::mouseDClick(path->viewport(), Qt::LeftButton);
    QCOMPARE(answers.titles.size(), 2);
    QCOMPARE(window.PathText(), one.apk);
    QTRY_VERIFY(Idle(window));
    QCOMPARE(Inspections(one), (Calls{{"d", "badging", one.apk}}));
    QTest::mouseDClick(path->viewport(), Qt::LeftButton);  // the box holds a path: it selects a word
    QCOMPARE(answers.titles.size(), 2);
    QVERIFY(boxes.Shown().isEmpty());
  }

  void startUpInstallAndUninstall() {
    test::FakeTools tools;
    test::TempDir dir;
    const std::string apk = dir.WriteFile("演示 app.apk", test::ApkBytes({.package = "com.example.demo", .versionCode = 7}));
    tools.On("adb", "devices", "out List of devices attached\\nSER1\\tdevice\\nSER 2\\tdevice\\n");
    tools.On("adb", "-s SER1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools.On("adb", "-s SER 2 shell getprop", "out [ro.product.manufacturer]: [Beta]\\n[ro.product.model]: [Y2]\\n");
    tools.On("aapt", "d badging " + apk, "out package: name='com.example.demo' versionCode='7'\\n");
    tools.On("adb", "-s SER 2 install " + apk, "out Performing Streamed Install\\n\\n\nsleep 200\nout Success\\n");
    tools.On("adb", "-s SER 2 uninstall com.example.demo", "err Success\\n");

    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    QStringList captions;
    connect(&window, &QWidget::windowTitleChanged, &window, [&](const QString& title) { captions << title; });

    // As at start-up: the path from the command line, the devices before the window shows.
    window.Logic().SetStartupPath(apk);
    window.Logic().OnInitDialog();
    QVERIFY(!window.isVisible());
    QCOMPARE(window.DeviceCount(), 3);  // and the item for both at once
    auto* devices = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES));
    QCOMPARE(devices->itemText(0), QString("AcmeX1"));
    QCOMPARE(devices->itemText(1), QString("BetaY2"));
    QCOMPARE(devices->itemText(2), QString("全部就绪设备（2 台）"));
    QCOMPARE(window.SelectedDevice(), 0);
    QCOMPARE(window.PathText(), apk);
    window.show();
    QTRY_VERIFY(Idle(window));
    QCOMPARE(LatestPart(window.LogText()),
             std::string("应用：（没有名称）\n包名：com.example.demo\n版本：版本代码 7\n最低系统：Android 1.0（API 1）\n"
                         "原生代码：无（适合任何处理器）\n") +
                 ApkSignatureText({}) + "\n\npackage: name='com.example.demo' versionCode='7'");

    window.SelectDevice(1);
    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QCOMPARE(LatestPart(window.LogText()), "正在安装:" + apk);
    QTRY_VERIFY(Idle(window));
    QCOMPARE(LatestPart(window.LogText()),
             std::string("安装成功：com.example.demo → BetaY2\n\nPerforming Streamed Install\n\nSuccess"));

    boxes.Answer({true});
    QTest::mouseClick(window.Control(IDC_UNINSTALL), Qt::LeftButton);
    QCOMPARE(LatestPart(window.LogText()), std::string("正在卸载:com.example.demo"));
    QTRY_VERIFY(Idle(window));
    QCOMPARE(LatestPart(window.LogText()), std::string("卸载成功：com.example.demo → BetaY2\n\nSuccess"));
    // Every result stays, each below the one before and a rule.
    const std::string log = window.LogText();
    const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
    QVERIFY2(log.rfind("应用：（没有名称）\n包名：com.example.demo", 0) == 0, log.c_str());
    QVERIFY2(log.find(rule + "安装成功：") != std::string::npos, log.c_str());
    QVERIFY2(log.find(rule + "安装成功：") < log.find(rule + "卸载成功："), log.c_str());

    const Calls adb = tools.Calls("adb");
    QVERIFY(adb.size() >= 2);
    const Calls operations(adb.begin() + 3, adb.end());  // after the listing and the two property queries
    // The installed version is read first (this device has none to tell).
    QCOMPARE(operations, (Calls{{"-s", "SER 2", "shell", "dumpsys", "package", "com.example.demo"},
                                {"-s", "SER 2", "install", apk},
                                {"-s", "SER 2", "uninstall", "com.example.demo"}}));
    QCOMPARE(captions, (QStringList{kBusy, kDone, kBusy, kDone, kBusy, kDone}));
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown()[0].text, QString::fromUtf8("确定要从 BetaY2 卸载 com.example.demo 吗？该应用在设备上的数据将被删除。"));
    QCOMPARE(boxes.Shown()[0].icon, QMessageBox::Question);
    QVERIFY(!boxes.Shown()[0].defaultYes);
  }

  // After a long inspection, a long install's part begins at the log box's top, its verdict in
  // view, though lines above it wrap; a log that fits the box is not scrolled.
  void theNewestPartBeginsAtTheLogBoxsTop() {
    test::FakeTools tools;
    test::TempDir dir;
    const std::string apk = dir.WriteFile("a.apk", test::ApkBytes({.package = "com.example.demo", .versionCode = 7}));
    tools.On("adb", "devices", "out List of devices attached\\nSER1\\tdevice\\n");
    std::string badging = "out package: name='com.example.demo' versionCode='7'\\n";
    for (int i = 0; i < 40; ++i) badging += "uses-permission: name='" + std::string(i % 2 ? 10 : 300, 'p') + "'\\n";
    tools.On("aapt", "d badging " + apk, badging);
    std::string install = "out ";
    for (int i = 0; i < 30; ++i) install += "Performing Streamed Install\\n";
    tools.On("adb", "-s SER1 install " + apk, install + "Success\\n");  // more lines than the box shows
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().SetStartupPath(apk);
    window.Logic().OnInitDialog();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(Idle(window));
    auto* log = qobject_cast<QPlainTextEdit*>(window.Control(IDC_LOG));
    const auto topBlock = [&] { return log->cursorForPosition(QPoint(2, 2)); };
    QVERIFY(log->verticalScrollBar()->maximum() > 0);
    QCOMPARE(log->verticalScrollBar()->value(), 0);  // the inspection from its start

    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QTRY_VERIFY(Idle(window));
    const std::string verdict = "安装成功：com.example.demo → SER1";
    QVERIFY(LatestPart(window.LogText()).rfind(verdict + "\n\nPerforming Streamed Install\n", 0) == 0);
    QVERIFY(log->verticalScrollBar()->value() > 0);
    QCOMPARE(topBlock().block().text(), Q(verdict));
    QCOMPARE(topBlock().positionInBlock(), 0);
    window.SetLogText("一\n二", 2);
    QCOMPARE(log->verticalScrollBar()->value(), 0);
  }

  // An install on every device keeps each outcome in the history file, the file named by its real
  // name (not its stand-in), and the log's last line names the history file.
  void anInstallOnEveryDeviceIsKeptInTheHistory() {
    test::FakeTools tools;
    test::TempDir dir, data;
    const test::ScopedEnvVar dataHome("XDG_DATA_HOME", data.Path());
    // An APK by its content under a name that does not say so: the core is given a stand-in.
    const std::string apk = dir.WriteFile("天气.apk.1", test::ApkBytes({.package = "com.example.weather", .versionCode = 3}));
    tools.On("adb", "devices", "out List of devices attached\\nSER1\\tdevice\\nSER 2\\tdevice\\n");
    tools.On("adb", "-s SER1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools.On("adb", "-s SER 2 install *", "err adb: failed to install: Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\\n\nexit 1");
    tools.On("adb", "-s SER1 install *", "out Success\\n");
    DialogOptions options = test::ScriptedDeviceOptions();
    options.keepHistory = true;
    DropletWindow window(std::move(options));
    window.Logic().SetStartupPath(apk);
    window.Logic().OnInitDialog();
    window.show();
    QTRY_VERIFY(Idle(window));
    window.SelectDevice(2);  // 全部就绪设备（2 台）
    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QTRY_VERIFY(Idle(window));
    const std::string file = data.Path() + "/droplet/操作记录.txt";
    const std::string log = window.LogText();
    // At the end of the batch's part, below its table and the installs (the note on the file taken
    // by its content follows the part).
    const std::string tail = log.substr(log.rfind("在 2 台设备中"));
    const std::size_t kept = tail.find("Failure [INSTALL_FAILED_INSUFFICIENT_STORAGE]\n\n结果已记入操作记录：" + file + "\n\n");
    QVERIFY2(kept != std::string::npos && tail.find("设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）") < kept,
             tail.c_str());
    const std::string history = test::ReadWholeFile(file);
    QVERIFY2(history.rfind("时间\t文件\t设备\t操作\t结果\t原因\n", 0) == 0, history.c_str());
    for (const std::string line : {"\t" + apk + "\tAcmeX1（SER1）\t安装\t成功\t—\n",
                                   "\t" + apk + "\tSER 2\t安装\t失败\t设备存储空间不足。（INSTALL_FAILED_INSUFFICIENT_STORAGE）\n"}) {
      QVERIFY2(history.find(line) != std::string::npos, history.c_str());
    }
    QCOMPARE(std::count(history.begin(), history.end(), '\n'), 3);
  }

  // Without adb: the log begins with what is missing, and 安装 says so rather than ask for a device.
  void aMissingAdbIsNamedByTheLogAndByInstall() {
    test::TempDir empty;
    const test::ScopedEnvVar path("PATH", empty.Path());
    test::TempDir dir;
    const std::string apk = dir.WriteFile("a.apk", "PK");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().OnInitDialog();
    window.SetPathText(apk);
    window.show();
    const std::string notice = ToolNotRunText(StartResult::ToolNotFound, "adb");
    QCOMPARE(LatestPart(window.LogText()), notice);
    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown()[0].text, QString::fromStdString(notice));
  }

  void uninstallAnsweredNoRunsNothing() {
    OneDevice one;
    one.tools.On("aapt", "d badging *", "out package: name='com.example.a'\\n");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().SetStartupPath(one.apk);
    window.Logic().OnInitDialog();
    window.show();
    QTRY_VERIFY(Idle(window));
    boxes.Answer({false});
    QTest::mouseClick(window.Control(IDC_UNINSTALL), Qt::LeftButton);
    QCOMPARE(boxes.Shown().size(), 1);
    QTRY_VERIFY(Idle(window));
    QCOMPARE(one.tools.Calls("adb"), (Calls{{"devices"}, {"-s", "SER1", "shell", "getprop"}}));
    QCOMPARE(LatestPart(window.LogText()), std::string("已取消卸载，设备上的应用没有改动。"));
  }

  // Files that a second start hands over while a question is open wait for its answer (no drop
  // reaches the window then either), then come in as a drop, behind what the question was for.
  void handedFilesWaitWhileAQuestionIsOpen() {
    OneDevice one;
    one.tools.On("aapt", "d badging *", "out package: name='com.example.a'\\n");
    const std::string handed = one.dir.WriteFile("b.apk", "PK");
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().SetStartupPath(one.apk);
    window.Logic().OnInitDialog();
    window.show();
    QTRY_VERIFY(Idle(window));
    bool questionOpen = false;
    std::string pathWhileOpen;
    QTimer::singleShot(0, &window, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      questionOpen = box && box->button(QMessageBox::No);
      window.TakeHandedFiles({handed});
      QCoreApplication::processEvents();  // what the window queued for itself has run
      pathWhileOpen = window.PathText();
      if (questionOpen) box->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(window.Control(IDC_UNINSTALL), Qt::LeftButton);
    QVERIFY(questionOpen);
    QCOMPARE(pathWhileOpen, one.apk);
    QTRY_COMPARE(window.PathText(), handed);
    QTRY_VERIFY(Idle(window));
    const Calls inspected = {{"d", "badging", one.apk}, {"d", "badging", handed}};
    QCOMPARE(one.tools.Calls("aapt"), inspected);
    const std::string log = window.LogText();
    QVERIFY2(log.find("已取消卸载") < log.find(handed), log.c_str());
  }

  // Several files on every ready device: once the installs end, their part begins with the overall
  // line and the table, then each install's part; the table's columns line up in the log's own font
  // with names that mix Chinese and Latin letters. The retry that a remedy offers adds its part
  // below, and the parts before stay as they were.
  void aBatchBeginsWithItsVerdictAndAnAlignedTableAndARetryKeepsIt() {
    test::FakeTools tools;
    test::TempDir dir;
    const std::string weather = dir.WriteFile("天气预报.apk", test::ApkBytes({.package = "com.example.weather", .versionCode = 1}));
    const std::string notes = dir.WriteFile("notes.apk", test::ApkBytes({.package = "com.example.notes", .versionCode = 1}));
    tools.On("adb", "devices", "out List of devices attached\\nS1\\tdevice\\nS2\\tdevice\\n");
    tools.On("adb", "-s S1 shell getprop", "out [ro.product.manufacturer]: [小米]\\n[ro.product.model]: [红米 Note 12]\\n");
    tools.On("adb", "-s S2 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [WWW]\\n");
    tools.On("aapt", "d badging " + weather, "out package: name='com.example.weather' versionCode='1'\\n");
    tools.On("aapt", "d badging " + notes, "out package: name='com.example.notes' versionCode='1'\\n");
    tools.On("adb", "-s S1 install -r " + weather, "out Success\\n");
    tools.On("adb", "-s S1 install " + weather, "err adb: failed to install x: Failure [INSTALL_FAILED_ALREADY_EXISTS]\\n\nexit 1");
    tools.On("adb", "-s S1 install *", "out Success\\n");
    tools.On("adb", "-s S2 install *", "out Success\\n");
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().OnInitDialog();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* devices = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES));
    QTRY_COMPARE(devices->count(), 3);
    QTRY_VERIFY(devices->itemText(0) != "S1");
    const std::string phone = devices->itemText(0).toUtf8().toStdString();
    window.Logic().OnDropFiles(std::vector<std::string>{weather, notes});
    QTRY_VERIFY(Idle(window));
    window.SelectDevice(2);  // 全部就绪设备（2 台）
    boxes.Answer({true});
    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QTRY_VERIFY(Idle(window));

    const std::string log = window.LogText();
    const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
      const std::size_t at = log.find(rule, from);
      parts.push_back(log.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + rule.size();
    }
    QCOMPARE(parts.size(), std::size_t{3});  // the inspections, the installs, the retry
    QVERIFY2(parts[0].rfind("【1/2】" + weather + "\n", 0) == 0, parts[0].c_str());
    const std::string& batch = parts[1];
    QVERIFY2(batch.rfind("在 2 台设备上安装 2 个文件，共 4 项：3 项成功，1 项失败，原因见下表；请处理后对失败的项单独重新安装。\n设备", 0) == 0,
             batch.c_str());
    const std::vector<test::TableRow> rows = test::TableRows(batch, "设备");
    QCOMPARE(rows.size(), std::size_t{5});
    QCOMPARE(rows[1].cells, (std::vector<std::string>{phone, "天气预报.apk", "失败",
                                                      "设备上已经安装了这个应用。（INSTALL_FAILED_ALREADY_EXISTS）"}));
    QCOMPARE(rows[4].cells, (std::vector<std::string>{"AcmeWWW", "notes.apk", "成功", "—"}));
    const std::size_t items = batch.find("\n\n【" + phone + "：" + weather + "】\n安装失败：");
    QVERIFY2(items != std::string::npos && items > batch.find(rows.back().line), batch.c_str());
    QVERIFY2(parts[2].rfind("安装成功：", 0) == 0, parts[2].c_str());

    // Each column begins at the same place in the log box's font, give or take half a space.
    const QFontMetrics metrics(window.Control(IDC_LOG)->font());
    const auto width = [&](const std::string& text) { return metrics.horizontalAdvance(Q(text)); };
    const int space = (width(std::string(8, ' ')) + 7) / 8;
    QVERIFY2(width("iiiiii") < width("WWWWWW"), "a proportional font");
    for (std::size_t column = 1; column < 4; ++column) {
      int first = 1 << 20, last = 0;
      for (const test::TableRow& row : rows) {
        const int start = width(row.line.substr(0, row.starts[column]));
        first = std::min(first, start);
        last = std::max(last, start);
      }
      QVERIFY2(last - first <= space, (std::to_string(column) + ":\n" + batch).c_str());
    }
  }

  // Two presses within the system's double-click time are a double click: one install; with a
  // double-click time of 0, every press is a request of its own (the two are never at one instant).
  void twoPressesInstallOnceOnlyWithinTheDoubleClickTime_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("installs");
    QTest::newRow("a double click") << 60000 << 1;
    QTest::newRow("two presses") << 0 << 2;
  }
  void twoPressesInstallOnceOnlyWithinTheDoubleClickTime() {
    QFETCH(int, interval);
    QFETCH(int, installs);
    QStyleHints* hints = QGuiApplication::styleHints();
    const int systemInterval = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(interval);
    const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(systemInterval); });
    OneDevice one;
    one.tools.On("adb", "-s SER1 install *", "await installed\nout Success\\n");
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().OnInitDialog();
    window.SetPathText(one.apk);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    connect(qobject_cast<QPushButton*>(window.Control(IDC_INSTALL)), &QPushButton::clicked, &window, [&] { ++clicks; });
    // As the window system delivers a double click: two presses and releases in quick succession.
    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QTest::mouseClick(window.Control(IDC_INSTALL), Qt::LeftButton);
    QCOMPARE(clicks, 2);  // the first install cannot end before the signal
    one.tools.Signal("installed");
    QTRY_VERIFY(Idle(window));
    QCOMPARE(one.tools.Calls("adb").back(), (std::vector<std::string>{"-s", "SER1", "install", one.apk}));
    QCOMPARE(one.tools.Calls("adb").size(), std::size_t(2 + installs));
  }

  // Escape and the close box ask while something runs or waits; a session that ends does not.
  void closingAsksWhileOperationsAreUnfinished_data() {
    QTest::addColumn<bool>("escape");  // else the close box
    QTest::addColumn<bool>("sessionEnding");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Escape, No") << true << false << QList<bool>{false} << 1 << false;
    QTest::newRow("Escape, Yes") << true << false << QList<bool>{true} << 1 << true;
    QTest::newRow("close box, No") << false << false << QList<bool>{false} << 1 << false;
    QTest::newRow("close box, Yes") << false << false << QList<bool>{true} << 1 << true;
    // An ending session closes the window with work still open. No answer is scripted, since no
    // question may appear.
    QTest::newRow("session end") << false << true << QList<bool>{} << 0 << true;
  }

  void closingAsksWhileOperationsAreUnfinished() {
    QFETCH(bool, escape);
    QFETCH(bool, sessionEnding);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    test::FakeTools tools;
    test::TempDir dir;
    // Keeps the first inspection running until the signal, so that both operations are still open
    // when the window is closed.
    tools.On("aapt", "d badging *", "await inspected\nout package: name='com.example.slow'\\n");
    test::MessageBoxes boxes;
    for (bool answer : answers) boxes.Answer({answer});
    DropletWindow window(test::ScriptedDeviceOptions());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first file keeps aapt busy and the second has to wait behind it, which makes the 2
    // unfinished operations that the question names.
    for (const char* name : {"one.apk", "two.apk"}) {
      QVERIFY(DropOn(window, IDC_LOG, {QUrl::fromLocalFile(Q(dir.WriteFile(name, "PK")))}, Qt::CopyAction));
    }
    QTRY_COMPARE(window.windowTitle(), QString::fromUtf8(kBusy));
    // One call of aapt for two dropped files shows that the second is still waiting.
    QTRY_COMPARE(tools.Calls("aapt").size(), std::size_t(1));
    // Stays empty until the dialog finishes, so "not closed" differs from closing with Rejected,
    // whose value is 0.
    std::optional<int> result;
    connect(&window, &QDialog::finished, &window, [&](int code) { result = code; });
    if (sessionEnding) window.SessionEnding();
    if (escape) {
      QTest::keyClick(window.Control(IDC_INSTALL), Qt::Key_Escape);
    } else {
      window.close();
    }
    QCOMPARE(boxes.Shown().size(), questions);
    if (questions) {
      QCOMPARE(boxes.Shown()[0].text, QString::fromUtf8("还有 2 项操作未完成。退出后正在进行的操作仍会在后台完成，等待中的操作将被取消。确定退出吗？"));
      QVERIFY(!boxes.Shown()[0].defaultYes);
    }
    QCOMPARE(result.has_value(), closed);
    QCOMPARE(window.isVisible(), !closed);
    // Sent in both cases: even after the window has closed, the fake aapt is still waiting and
    // needs the signal to end.
    tools.Signal("inspected");
    if (closed) return;
    QTRY_VERIFY_WITH_TIMEOUT(Idle(window), 30000);
    QVERIFY(window.close());  // nothing left: no question
    // The count is unchanged, so closing an idle window asked nothing.
    QCOMPARE(boxes.Shown().size(), questions);
  }

  void deviceBoxFollowsTheDevicesKeepingTheSelectedOne() {
    test::FakeTools tools;
    tools.On("adb", "devices", "out List of devices attached\\nSER1\\tdevice\\nSER2\\tunauthorized\\n");
    tools.On("adb", "-s SER1 shell getprop", "out [ro.product.manufacturer]: [Acme]\\n[ro.product.model]: [X1]\\n");
    tools.On("adb", "-s SER2 shell getprop", "out [ro.product.manufacturer]: [Beta]\\n[ro.product.model]: [Y2]\\n");
    // Each "await" holds back the next list of devices until the test sends its signal. The final
    // "hang" keeps the tracker running, so its end cannot be taken for a change of devices.
    tools.On("adb", "track-devices",
             "await allow\n" + test::TrackerFrame({"SER1\tdevice", "SER2\tdevice"}) + "\nawait unplug\n" +
                 test::TrackerFrame({"SER2\tdevice"}) + "\nhang");
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().OnInitDialog();
    window.show();
    auto* devices = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES));
    const QString locked = Q("SER2（未授权：请在手机上允许 USB 调试）");
    QCOMPARE(devices->itemText(1), locked);
    // The drop-down list is wide enough for the longest label.
    QVERIFY(devices->view()->minimumWidth() > devices->view()->fontMetrics().horizontalAdvance(locked));
    QCOMPARE(window.SelectedDevice(), 0);

    tools.Signal("allow");  // the user allowed USB debugging on the phone
    QTRY_COMPARE_WITH_TIMEOUT(devices->itemText(1), QString("BetaY2"), 30000);
    // The update changed the second label and left the selection on the first device.
    QCOMPARE(devices->currentText(), QString("AcmeX1"));
    tools.Signal("unplug");
    QTRY_COMPARE_WITH_TIMEOUT(devices->count(), 1, 30000);
    QCOMPARE(devices->itemText(0), QString("BetaY2"));
    // The selected device has gone. The box then selects nothing and shows an empty field; it does
    // not move on to the device that is left.
    QCOMPARE(window.SelectedDevice(), -1);
    QCOMPARE(devices->currentText(), QString());
  }

  // With a device that is not ready first, a ready one is chosen, its label after the name it is sold
  // by; too wide for the box, the label is shortened in the field and whole in the list and tooltip.
  void aReadyDeviceIsChosenWithItsMarketingName() {
    test::FakeTools tools;
    tools.On("adb", "devices", "out List of devices attached\\nU1\\tunauthorized\\nSER1\\tdevice\\n");
    tools.On("adb", "-s SER1 shell getprop",
             "out [ro.product.manufacturer]: [Xiaomi]\\n[ro.product.model]: [23049RAD8C]\\n"
             "[ro.product.marketname]: [Redmi Note 12 Pro+ 5G Explorer Edition]\\n");
    tools.On("adb", "track-devices", "hang");
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().OnInitDialog();
    window.show();
    auto* devices = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES));
    const QString whole = Q("Xiaomi23049RAD8C（Redmi Note 12 Pro+ 5G Explorer Edition）");
    QCOMPARE(devices->itemText(1), whole);
    QCOMPARE(window.SelectedDevice(), 1);
    QCOMPARE(devices->toolTip(), whole);
    const QString field = devices->currentText();
    QVERIFY2(field != whole && field.contains(Q("…")) && field.startsWith("Xia"), qPrintable(field));
  }

  void closingWhileAToolRunsEndsPromptly() {
    test::FakeTools tools;
    test::TempDir dir;
    const std::string apk = dir.WriteFile("slow.apk", "PK");
    // Writes the process id to a file and then runs without end, so the test can look for the
    // process after the window has gone.
    tools.On("aapt", "d badging *", "pidfile aapt\nhang");
    // Held by pointer so that the test can destroy the window at a chosen moment and go on
    // afterwards.
    auto window = std::make_unique<DropletWindow>(test::ScriptedDeviceOptions());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(DropOn(*window, IDC_LOG, {QUrl::fromLocalFile(Q(apk))}, Qt::CopyAction));
    QTRY_COMPARE(window->windowTitle(), QString::fromUtf8(kBusy));
    test::MessageBoxes boxes;
    boxes.Answer({true});
    // The busy caption can appear before the tool has started, so the test waits for the process
    // id before it closes the window.
    QTRY_COMPARE_WITH_TIMEOUT(tools.Pids("aapt").size(), std::size_t(1), 30000);
    QVERIFY(window->close());
    window.reset();  // the worker stops waiting for aapt and is joined; aapt is left to finish
    // aapt never ends by itself: a window that waited for it would not have got here.
    QVERIFY2(test::ProcessExists(tools.Pids("aapt")[0]), "the closing window ended aapt");
    QCOMPARE(tools.Calls("aapt").size(), std::size_t(1));
  }

  void startUpWithAMissingFileShowsTheMessageBeforeTheWindow() {
    test::FakeTools tools;
    test::TempDir dir;
    // The path contains "apk" but the file is never created, so it is the missing file that brings
    // up the message.
    const std::string missing = dir.Path() + "/gone.apk";
    test::MessageBoxes boxes;
    DropletWindow window(test::ScriptedDeviceOptions());
    window.Logic().SetStartupPath(missing);
    window.Logic().OnInitDialog();  // returns once the message box has been dismissed
    QCOMPARE(boxes.Shown().size(), 1);
    QCOMPARE(boxes.Shown()[0].title, QString::fromUtf8("友情提示"));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.PathText(), missing);
    // Asked only once, without a retry, because the refused path must not have started any work.
    QVERIFY(Idle(window));
    QCOMPARE(tools.Calls("aapt"), Calls{});
  }
};

// The generated .moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(OperationsTest)
#include "operations_test.moc"
