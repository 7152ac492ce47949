// The "无线连接" dialog over scripted adb answers: the QR code on the screen decodes (zbarimg) back
// to its payload, a wrong pairing code is told, connecting by address remembers the address and
// reconnects in one click, an adb too old to pair leaves connecting by address; and the main
// window opens it from the device box's menu. With DROPLET_WIRELESS_SCREENSHOT set, the dialog's
// picture is also saved there (the README's).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QtTest>

#include "tests/support/fake_tools.h"  // TempDir, ScopedEnvVar
#include "tests/support/scripted_tools.h"
#include "ui/qt/droplet_window.h"
#include "ui/qt/wireless_dialog.h"
#include "ui/qt/wireless_entry.h"
#include "wireless/wireless_texts.h"

using namespace droplet;

namespace {

constexpr const char* kAdb34 = "Android Debug Bridge version 1.0.41\nVersion 34.0.5-debian\n";

// Keeps the default hooks but makes a pause return at once, so the tests don't sit through real
// delays. The result still follows the stop token: true to go on, false once a stop was requested.
WirelessFlowHooks TestHooks() {
  WirelessFlowHooks hooks = DefaultWirelessFlowHooks();
  hooks.pause = [](std::chrono::milliseconds, const std::stop_token& stop) { return !stop.stop_requested(); };
  return hooks;
}

// Waits for the step under way to end.
bool StepEnds(WirelessDialog& dialog) {
  // A step that has already ended sends no further signal, so waiting for one would run the full
  // 20 seconds and return false.
  if (!dialog.Busy()) return true;
  QSignalSpy finished(&dialog, &WirelessDialog::stepFinished);
  return finished.wait(20000);
}

}  // namespace

class WirelessDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function. A fresh configuration folder keeps an address
  // remembered by one test out of the next one's list.
  void init() {
    config_ = std::make_unique<test::TempDir>();
    configVar_ = std::make_unique<test::ScopedEnvVar>("XDG_CONFIG_HOME", config_->Path());
  }
  void cleanup() {
    // The variable goes first, so XDG_CONFIG_HOME is not left naming a removed folder.
    configVar_.reset();
    config_.reset();
  }

  void theQrCodeOnTheScreenDecodesToItsPayload() {
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    // A missing decoder fails the test instead of skipping it.
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg is missing: scripts/setup installs zbar-tools");
    auto tools = std::make_shared<test::ScriptedTools>();
    tools->On("adb version", kAdb34);
    WirelessDialog dialog(tools, CodePage::Utf8, TestHooks());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(StepEnds(dialog));
    QVERIFY(dialog.QrPayload().startsWith(QStringLiteral("WIFI:T:ADB;S:droplet-")));
    QVERIFY(!dialog.QrCode()->pixmap().isNull());
    // Whole device pixels per module: the picture's side is a multiple of the modules with the quiet zone.
    const QPixmap code = dialog.QrCode()->pixmap();
    QCOMPARE(code.width(), code.height());

    QPixmap shot = dialog.screen()->grabWindow(dialog.winId());
    // The offscreen platform has no real screen to photograph, and a screen grab may come back
    // null; the widget then draws itself into the picture.
    if (shot.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen")) shot = dialog.grab();
    // A local folder, so it also goes when a failing QVERIFY returns early.
    test::TempDir dir;
    const QString file = QString::fromStdString(dir.Path()) + QStringLiteral("/dialog.png");
    QVERIFY(shot.save(file));
    if (const QByteArray keep = qgetenv("DROPLET_WIRELESS_SCREENSHOT"); !keep.isEmpty()) shot.save(QString::fromLocal8Bit(keep));
    QProcess zbar;
    // With --raw the decoder prints the bare payload without the symbol type in front, and -q
    // drops its summary; the comparison below needs both. Its closing newline is trimmed.
    zbar.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), dialog.QrPayload());
  }

  void aWrongCodeIsToldAndTheCodeIsNotShown() {
    auto tools = std::make_shared<test::ScriptedTools>();
    tools->On("adb version", kAdb34).On("adb pair *", "Failed: Wrong password or connection was dropped.");
    WirelessDialog dialog(tools, CodePage::Utf8, TestHooks());
    dialog.PairWithCode(QStringLiteral("192.168.1.20"), QStringLiteral("37099"), QStringLiteral("482913"));
    QVERIFY(StepEnds(dialog));
    // Only the end is compared, so text ahead of this sentence doesn't matter.
    QVERIFY2(dialog.OutcomeText().endsWith(QStringLiteral("配对码错误或已过期，请在手机上重新打开配对窗口。")),
             qPrintable(dialog.OutcomeText()));
    QVERIFY(!dialog.OutcomeText().contains(QStringLiteral("482913")));
    // Address and port are joined with a colon, and the exact match shows that the code is not
    // among the arguments.
    QVERIFY(tools->CallLines().back() == "adb pair 192.168.1.20:37099");
    // The code goes to adb as input, closed by a newline. Comparing the whole list also proves it
    // was fed exactly once.
    QVERIFY(tools->FedBytes() == std::vector<std::string>{"482913\n"});

    // Five digits instead of six: this is answered with the bad-code text, not with adb's scripted
    // failure.
    dialog.PairWithCode(QStringLiteral("192.168.1.20"), QStringLiteral("37099"), QStringLiteral("48291"));
    QVERIFY(StepEnds(dialog));
    QVERIFY(dialog.OutcomeText().endsWith(QString::fromUtf8(wireless_texts::kBadCode)));
  }

  void connectingByAddressRemembersItForOneClick() {
    auto tools = std::make_shared<test::ScriptedTools>();
    tools->On("adb version", kAdb34).On("adb connect 192.168.1.20:5555", "connected to 192.168.1.20:5555");
    {
      // This dialog is destroyed at the end of the block, so the list in the second one can't come
      // from its widgets. Both use the same configuration folder.
      WirelessDialog dialog(tools, CodePage::Utf8, TestHooks());
      dialog.ConnectTo(QStringLiteral("192.168.1.20"));
      QVERIFY(StepEnds(dialog));
      QVERIFY2(dialog.OutcomeText().endsWith(QStringLiteral("已连接 192.168.1.20:5555，手机会出现在设备列表中。")),
               qPrintable(dialog.OutcomeText()));
      // Input that starts like an adb option is refused as an address. The count of 1 below shows
      // it wasn't remembered either.
      dialog.ConnectTo(QStringLiteral("-s 192.168.1.20"));
      QVERIFY(StepEnds(dialog));
      QVERIFY(dialog.OutcomeText().endsWith(QString::fromUtf8(wireless_texts::kBadConnectAddress)));
    }
    WirelessDialog again(tools, CodePage::Utf8, TestHooks());
    auto* remembered = again.findChild<QListWidget*>(QStringLiteral("remembered"));
    QCOMPARE(remembered->count(), 1);
    QCOMPARE(remembered->item(0)->text(), QStringLiteral("192.168.1.20:5555"));
    // Lets any step begun by the new dialog end first, so that the wait after the click is for the
    // reconnect.
    QVERIFY(StepEnds(again));
    again.findChild<QPushButton*>(QStringLiteral("reconnect"))->click();
    QVERIFY(StepEnds(again));
    QCOMPARE(tools->CallLines().back(), std::string("adb connect 192.168.1.20:5555"));
  }

  void anAdbTooOldToPairLeavesConnectingByAddress() {
    auto tools = std::make_shared<test::ScriptedTools>();
    // The first line is the same as in kAdb34; only the version on the second line, 29.0.6 against
    // 34.0.5, tells the two apart.
    tools->On("adb version", "Android Debug Bridge version 1.0.41\nVersion 29.0.6-debian\n");
    WirelessDialog dialog(tools, CodePage::Utf8, TestHooks());
    QVERIFY(StepEnds(dialog));
    // Handles events still queued after the step, before the text and the tab are read.
    QCoreApplication::processEvents();
    const QString tooOld = QString::fromStdString(wireless_texts::AdbTooOldText("29.0.6-debian"));
    QVERIFY2(dialog.OutcomeText().contains(tooOld), qPrintable(dialog.OutcomeText()));
    // Tabs count from zero, so this is the third one.
    QCOMPARE(dialog.Tabs()->currentIndex(), 2);
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("pair"))->isEnabled());
    // Every recorded call must be the version query, so no pairing was even tried.
    for (const std::string& line : tools->CallLines()) QVERIFY(line == "adb version");
  }

  void theDeviceBoxMenuOpensTheDialog() {
    auto tools = std::make_shared<test::ScriptedTools>();
    tools->On("adb version", kAdb34);
    DialogOptions options;
    options.tools = tools;
    DropletWindow window(options);
    auto* devices = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES));
    int opened = 0;
    // The test owns the returned menu. The callback only counts, so the entry is checked without
    // opening a dialog.
    std::unique_ptr<QMenu> menu(DeviceBoxMenu(devices, [&] { ++opened; }));
    QAction* entry = menu->actions().back();
    QCOMPARE(entry->text(), kWirelessEntry);
    entry->trigger();
    QCOMPARE(opened, 1);
    // With this policy Qt sends customContextMenuRequested instead of showing a built-in menu. The
    // box's line edit is a widget of its own, so it is checked apart from the window.
    QCOMPARE(devices->lineEdit()->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(window.contextMenuPolicy(), Qt::CustomContextMenu);

    WirelessDialog* dialog = window.OpenWireless();
    QVERIFY(dialog);
    QCOMPARE(window.OpenWireless(), dialog);  // one at a time
    QCOMPARE(dialog->windowTitle(), QStringLiteral("无线连接"));
    QVERIFY(!dialog->QrPayload().isEmpty());  // waits for its phone until the window closes it
  }

 private:
  // Declared before configVar_, so that even without cleanup() the folder outlives the variable:
  // members are destroyed in reverse order.
  std::unique_ptr<test::TempDir> config_;
  std::unique_ptr<test::ScopedEnvVar> configVar_;
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WirelessDialogTest)
#include "wireless_dialog_test.moc"
