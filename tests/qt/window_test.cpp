// The Qt window against the dialog template: controls, texts, geometry, tab order, keys.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "message_boxes.h"
#include "ui/qt/dialog_template.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/droplet_window.h"
#include "ui/qt/message_box_qt.h"
#include "ui/qt/qt_translations.h"

using namespace droplet;

namespace {

// What keys() expects after a key press: StaysOpen means the dialog's finished signal has not come
// and the window is still visible; the other two name the result code that finished must carry.
enum class Outcome { StaysOpen, Accepted, Rejected };

// An editable combo box takes typing in its inner line edit, so keys meant for the device box go
// to that field. Other controls get the key themselves.
QWidget* FocusTarget(DropletWindow& window, int id) {
  auto* combo = qobject_cast<QComboBox*>(window.Control(id));
  return combo ? combo->lineEdit() : window.Control(id);
}

// The control that `widget` (maybe an inner part of it) belongs to.
int ControlIdOf(DropletWindow& window, QWidget* widget) {
  // Focus may rest on an inner part, such as the line edit of the device box, so an ancestor
  // counts as a match too.
  for (int id : {IDC_INSTALL, IDC_APK_PATH, IDC_DEVICES, IDC_LOG, IDC_UNINSTALL, IDC_ASSOCIATE}) {
    QWidget* control = window.Control(id);
    if (widget == control || control->isAncestorOf(widget)) return id;
  }
  // No control has focus that is in the list. The 0 then stands in the visited list and fails the
  // tab order comparison.
  return 0;
}

}  // namespace

// Lets the test table in keys_data() store Outcome values and QFETCH read them back. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Outcome)

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Makes one row per template entry except anchors. A row carries the entry's position in
  // DialogControls() and not a pointer, and the test looks the entry up again by that position.
  void controlsFollowTheTemplate_data() {
    QTest::addColumn<int>("index");
    int index = 0;
    for (const ControlTemplate& item : DialogControls()) {
      // An anchor gets no row but still counts: with an anchor at position 2, the next row must
      // carry 3. Without the increment the later rows would test the wrong entries.
      if (item.kind == ControlKind::Anchor) {
        ++index;
        continue;
      }
      // Label texts may hold line breaks; a space keeps the row name on one line of the test
      // output.
      const QByteArray name = QByteArray(item.text).replace('\n', ' ');
      QTest::addRow("%d %s", item.id, name.constData()) << index++;
    }
  }

  void controlsFollowTheTemplate() {
    QFETCH(int, index);
    const ControlTemplate& item = DialogControls()[index];
    DropletWindow window(DialogOptions{});
    // The template is in dialog units. Converting with the window's own base units makes the
    // expected pixels follow the font that is really in use.
    const QRect expected = ToPixels(QRect(item.x, item.y, item.width, item.height), window.BaseUnits());

    // The id -1 marks entries that cannot be told apart by id, so Control() is not asked for them;
    // a label is found by its text below.
    QWidget* control = item.id == -1 ? nullptr : window.Control(item.id);
    if (item.kind == ControlKind::Label) {
      // If no label has the template's text, control stays null and the next check fails with that
      // text as its message.
      for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8(item.text)) control = label;
      }
      QVERIFY2(control, item.text);
      QVERIFY(static_cast<QLabel*>(control)->wordWrap());
    }
    QVERIFY(control);
    QCOMPARE(control->pos(), expected.topLeft());
    QCOMPARE(control->width(), expected.width());
    // A combo box keeps the height of its field; the template's height includes the list.
    if (item.kind != ControlKind::DeviceCombo) QCOMPARE(control->height(), expected.height());

    switch (item.kind) {
      case ControlKind::PushButton: {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromUtf8(item.text));
        QVERIFY(button->isFlat());
        // QDialog clicks its default button on Enter from other controls, while keys() expects
        // Enter in the device box to leave the window open.
        QVERIFY(!button->isDefault());
        break;
      }
      case ControlKind::PathEdit:
      case ControlKind::LogEdit: {
        auto* edit = qobject_cast<QPlainTextEdit*>(control);
        QVERIFY(edit);
        QCOMPARE(edit->isReadOnly(), item.kind == ControlKind::LogEdit);
        QCOMPARE(edit->verticalScrollBarPolicy(),
                 item.kind == ControlKind::LogEdit ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // By default a QPlainTextEdit takes Tab as a character. Focus would then stick in the box
        // and tabOrderFollowsTheTemplate() could not get past it.
        QVERIFY(edit->tabChangesFocus());
        // The box must not take a dropped file as text. Qt offers a drop that a child does not
        // accept to its parent, and the window itself accepts drops.
        QVERIFY(!edit->acceptDrops());
        break;
      }
      case ControlKind::DeviceCombo: {
        auto* combo = qobject_cast<QComboBox*>(control);
        QVERIFY(combo);
        QVERIFY(combo->isEditable());
        // With another policy, Enter in the field would add the typed text to the list as if it
        // were a device.
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(combo->count(), 0);
        break;
      }
      // Labels were checked before the switch, and anchors have no row.
      case ControlKind::Label:
      case ControlKind::Anchor:
        break;
    }
  }

  // The Windows dialog resource and this template must not drift apart.
  void templateMatchesTheWindowsResource() {
    QFile file(DROPLET_SOURCE_DIR "/res/droplet.rc");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString rc = QString::fromUtf8(file.readAll());
    // Reads just the main dialog: from the first BEGIN after its header to the next END at the
    // start of a line, so controls of other dialogs in the resource stay out.
    const qsizetype begin = rc.indexOf("BEGIN", rc.indexOf("IDD_MAIN_DIALOG DIALOGEX"));
    const QString block = rc.mid(begin, rc.indexOf("\nEND", begin) - begin);
    // The resource names its controls by symbol and the template by number; this table turns one
    // into the other. A new control id in the resource needs an entry here.
    const QMap<QString, int> ids{{"-1", -1},
                                 {"IDC_INSTALL", IDC_INSTALL},
                                 {"IDC_APK_PATH", IDC_APK_PATH},
                                 {"IDC_DEVICES", IDC_DEVICES},
                                 {"IDC_LOG", IDC_LOG},
                                 {"IDC_UNINSTALL", IDC_UNINSTALL},
                                 {"IDC_ANCHOR", IDC_ANCHOR},
                                 {"IDC_ASSOCIATE", IDC_ASSOCIATE}};
    // Captures the text, the id and four numbers; the class, quoted or bare, and the styles are
    // skipped. From CONTROL "Go",IDC_LOG,"Edit",WS_BORDER,7,20,100,50 it takes Go, IDC_LOG, 7, 20,
    // 100 and 50. The skipped part may hold no quote, so a match cannot run on into the text of
    // the next control.
    const QRegularExpression control(
        "CONTROL\\s+\"((?:[^\"\\\\]|\\\\.)*)\",\\s*([-\\w]+),\\s*(?:\"\\w+\"|\\w+),[^\"]*?"
        "(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)\\s*(?:,|\\n|$)");
    QStringList fromResource, fromTemplate;
    for (auto match = control.globalMatch(block); match.hasNext();) {
      const QRegularExpressionMatch m = match.next();
      QString text = m.captured(1);
      // The resource spells a line break as the four characters \r\n, while the template's text
      // holds a real newline.
      text.replace("\\r\\n", "\n");
      // Looking up an unknown name in the map would quietly give 0, so the name is checked first
      // and shown on failure.
      QVERIFY2(ids.contains(m.captured(2)), qPrintable(m.captured(2)));
      // The id fills %1; the five strings then fill %2 to %6 in one pass, so a percent sign with a
      // digit inside the text is not taken for a placeholder.
      fromResource << QString("%1 \"%2\" %3,%4,%5,%6")
                          .arg(ids[m.captured(2)])
                          .arg(text, m.captured(3), m.captured(4), m.captured(5), m.captured(6));
    }
    // Anchors are included here, unlike in the rows of controlsFollowTheTemplate_data().
    for (const ControlTemplate& item : DialogControls()) {
      fromTemplate << QString("%1 \"%2\" %3,%4,%5,%6")
                          .arg(item.id)
                          .arg(QString::fromUtf8(item.text))
                          .arg(item.x)
                          .arg(item.y)
                          .arg(item.width)
                          .arg(item.height);
    }
    // The lists are compared in order, so the same controls in another sequence fail as well. On
    // Windows that sequence sets the tab order.
    QCOMPARE(fromTemplate, fromResource);
    QVERIFY(rc.contains(QString("DIALOGEX 0, 0, %1, %2").arg(kDialogWidthDlu).arg(kDialogHeightDlu)));
    QVERIFY(rc.contains(QString::fromUtf8("CAPTION \"%1\"").arg(QString::fromUtf8(kDialogCaption))));
    // The comma ends the number: "FONT 9," does not match a resource that says "FONT 90,".
    QVERIFY(rc.contains(QString("FONT %1,").arg(kDialogFontPoints)));
  }

  void webAddressLabelEndsWithTheVersion() {
    DropletWindow window(DialogOptions{});
    QStringList texts;
    for (QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    // The version is written out here and must be changed together with the label's text.
    QVERIFY2(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.endsWith("\n\nv1.0"); }),
             qPrintable(texts.join(" | ")));
    QVERIFY(texts.contains(QString::fromUtf8("安卓设备:")));
  }

  void windowHasTheTemplateSizeAndStaysOnTop() {
    DropletWindow window(DialogOptions{});
    const DialogBaseUnits units = window.BaseUnits();
    QVERIFY(units.x > 0 && units.y > 0);
    // A dialog unit is a quarter of the base unit across and an eighth of it down. With a base
    // width of 7, 311 units make 544.25, so 544 pixels.
    const QSize size(MulDiv(kDialogWidthDlu, units.x, 4), MulDiv(kDialogHeightDlu, units.y, 8));
    QCOMPARE(window.size(), size);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), size);
    QCOMPARE(window.maximumSize(), size);
    QCOMPARE(window.windowTitle(), QString::fromUtf8("请将APK文件拖放于此窗口"));
    QCOMPARE(window.font().pointSize(), 9);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.acceptDrops());
    QVERIFY(!window.windowIcon().isNull());
  }

  void tabOrderFollowsTheTemplate() {
    DropletWindow window(DialogOptions{});
    window.show();
    window.activateWindow();
    // There is no focus widget until the window is active, and the key clicks below need one.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The starting control plus six Tabs give seven entries; the last must be the first control
    // again, which shows that the order wraps around.
    QList<int> visited{ControlIdOf(window, QApplication::focusWidget())};
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      visited << ControlIdOf(window, QApplication::focusWidget());
    }
    const QList<int> expected{IDC_INSTALL, IDC_APK_PATH, IDC_DEVICES, IDC_LOG, IDC_UNINSTALL, IDC_ASSOCIATE,
                              IDC_INSTALL};
    QCOMPARE(visited, expected);
  }

  void progressShowsOverTheLogOnlyWhileAnInstallRuns() {
    DropletWindow window(DialogOptions{});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<int> templateIds{IDC_INSTALL, IDC_APK_PATH, IDC_DEVICES, IDC_LOG, IDC_UNINSTALL, IDC_ASSOCIATE};
    // Taken before the progress is shown and again after it is gone, to prove that showing it
    // moves and resizes none of the template's controls.
    const auto geometries = [&] {
      QList<QRect> rects;
      for (int id : templateIds) rects << window.Control(id)->geometry();
      return rects;
    };
    const QList<QRect> before = geometries();
    auto* text = qobject_cast<QLabel*>(window.Control(IDC_PROGRESS_TEXT));
    auto* bar = qobject_cast<QProgressBar*>(window.Control(IDC_PROGRESS_BAR));
    auto* cancel = qobject_cast<QPushButton*>(window.Control(IDC_CANCEL_INSTALL));
    // The three exist from the start and are merely hidden, so the pointers stay good through the
    // whole test.
    QVERIFY(text && bar && cancel);
    const auto shown = [&] { return text->isVisible() && bar->isVisible() && cancel->isVisible(); };
    const auto hidden = [&] { return !text->isVisible() && !bar->isVisible() && !cancel->isVisible(); };
    QVERIFY(hidden());

    // 54525952 bytes are exactly 52 MB of 1048576 bytes, and 24536678 are 23.4 MB. The last number
    // is in thousandths: 450 is the 45% of the text and also the value of the bar.
    window.ShowProgress({InstallProgress::Phase::Sending, 24536678, 54525952, 450});
    QVERIFY(shown());
    QCOMPARE(text->text(), QString::fromUtf8("正在发送：45%（23.4 MB / 52.0 MB）"));
    QCOMPARE(bar->value(), 450);
    QCOMPARE(cancel->text(), QString::fromUtf8("取消"));
    const QRect log = window.Control(IDC_LOG)->geometry();
    for (QWidget* control : {static_cast<QWidget*>(text), static_cast<QWidget*>(bar), static_cast<QWidget*>(cancel)}) {
      QVERIFY2(log.contains(control->geometry()), "over the log, and nowhere else");
    }
    // Between and around the three no line of the log shows, and its scroll bar stays uncovered.
    auto* logEdit = qobject_cast<QPlainTextEdit*>(window.Control(IDC_LOG));
    QWidget* viewport = logEdit->viewport();
    // The viewport has its own coordinates; mapped to the window they can be compared with the
    // controls' geometry and passed to childAt().
    const QRect area(viewport->mapTo(&window, QPoint(0, 0)), viewport->size());
    const QRect textAt = text->geometry(), barAt = bar->geometry(), cancelAt = cancel->geometry();
    // Four points where the log could show through: between text and bar at the left edge, below
    // the bar on the last row, between bar and button, and above the button in the text's row.
    // QRect::bottom() is the last row inside, hence the + 1: a text ending at 99 and a bar
    // starting at 104 give 102.
    const QPoint gaps[] = {{area.left(), (textAt.bottom() + barAt.top() + 1) / 2},
                           {barAt.center().x(), area.bottom()},
                           {(barAt.right() + cancelAt.left()) / 2, barAt.center().y()},
                           {cancelAt.center().x(), textAt.center().y()}};
    // childAt() returns the topmost visible child, so the log shows at a point just when that
    // child is the viewport or something inside it.
    const auto logShowsAt = [&](QPoint at) {
      QWidget* top = window.childAt(at);
      return top == viewport || viewport->isAncestorOf(top);
    };
    for (const QPoint at : gaps) QVERIFY2(!logShowsAt(at), qPrintable(QString("the log shows at %1,%2").arg(at.x()).arg(at.y())));
    QScrollBar* scrollBar = logEdit->verticalScrollBar();
    // Probes near the lower end of the scroll bar, 20 pixels up, where a cover drawn too wide
    // would lie over it.
    QWidget* onScrollBar = window.childAt(scrollBar->mapTo(&window, QPoint(scrollBar->width() / 2, scrollBar->height() - 20)));
    QVERIFY(onScrollBar == scrollBar || scrollBar->isAncestorOf(onScrollBar));

    window.ShowProgress({InstallProgress::Phase::Installing, 54525952, 54525952, 1000});
    QCOMPARE(text->text(), QString::fromUtf8("设备正在安装…"));
    QCOMPARE(bar->maximum(), 0);  // the device's own pace: a busy bar
    QTest::mouseClick(cancel, Qt::LeftButton);
    // After one click the button is disabled, so the same install cannot be cancelled twice.
    QVERIFY(!cancel->isEnabled());

    // An empty progress ends the display. It must also enable the button again, or the next
    // install could not be cancelled.
    window.ShowProgress({});
    QVERIFY(hidden());
    // The same point that was covered now shows the log, which proves that the probe can see it.
    QVERIFY(logShowsAt(gaps[0]));
    QVERIFY(cancel->isEnabled());
    QCOMPARE(geometries(), before);
  }

  void keys_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("Enter in the path box takes its path") << IDC_APK_PATH << int(Qt::Key_Return) << Outcome::StaysOpen;
    QTest::newRow("Enter in the log box") << IDC_LOG << int(Qt::Key_Return) << Outcome::StaysOpen;
    QTest::newRow("Enter in the device box") << IDC_DEVICES << int(Qt::Key_Return) << Outcome::StaysOpen;
    QTest::newRow("keypad Enter in the device box") << IDC_DEVICES << int(Qt::Key_Enter) << Outcome::StaysOpen;
    QTest::newRow("Escape in the device box") << IDC_DEVICES << int(Qt::Key_Escape) << Outcome::Rejected;
    QTest::newRow("Escape in the path box") << IDC_APK_PATH << int(Qt::Key_Escape) << Outcome::Rejected;
    QTest::newRow("Escape in the log box") << IDC_LOG << int(Qt::Key_Escape) << Outcome::Rejected;
    // The install button does get pressed; the request is refused because the path "x" does not
    // exist, so the window stays open.
    QTest::newRow("Enter on a button presses it") << IDC_INSTALL << int(Qt::Key_Return) << Outcome::StaysOpen;
    QTest::newRow("Escape on a button") << IDC_INSTALL << int(Qt::Key_Escape) << Outcome::Rejected;
  }

  void keys() {
    QFETCH(int, control);
    QFETCH(int, key);
    QFETCH(Outcome, outcome);
    // Declared before the window, so it is still there when the window is destroyed.
    test::MessageBoxes boxes;
    DropletWindow window(DialogOptions{});
    // Must name no file in the working directory: the rows with Enter on the button or in the path
    // box expect the message that it does not exist.
    window.SetPathText("x");
    std::optional<int> result;
    // result stays empty as long as the dialog has not ended, which keeps "still open" apart from
    // the Rejected code.
    connect(&window, &QDialog::finished, &window, [&](int code) { result = code; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Key_Enter is the keypad's key and arrives with the keypad modifier on a real keyboard;
    // Key_Return is the main one.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(FocusTarget(window, control), Qt::Key(key), modifiers);
    QCoreApplication::sendPostedEvents();  // whatever the key set off has happened

    switch (outcome) {
      case Outcome::StaysOpen: QVERIFY(!result); QVERIFY(window.isVisible()); break;
      case Outcome::Accepted: QCOMPARE(result, std::optional<int>(QDialog::Accepted)); break;
      case Outcome::Rejected: QCOMPARE(result, std::optional<int>(QDialog::Rejected)); break;
    }
    // Plain Enter must not leave a line break in the path.
    if (control == IDC_APK_PATH && key == Qt::Key_Return) QCOMPARE(window.PathText(), std::string("x"));
    if ((control == IDC_INSTALL || control == IDC_APK_PATH) && key == Qt::Key_Return) {
      // The box may come from a later event, so this waits for it instead of checking once.
      QTRY_COMPARE(boxes.Shown().size(), 1);  // the install request, or the path's inspection, refused the path "x"
      QCOMPARE(boxes.Shown()[0].title, QString::fromUtf8("友情提示"));
      QVERIFY(boxes.Shown()[0].text.startsWith(QString::fromUtf8("指定文件不存在：“x”")));
    }
    if (control == IDC_LOG) QCOMPARE(window.LogText(), std::string());
  }

  // Shift+Enter and Ctrl+Enter break the path box's line, for several paths, one per line.
  void shiftOrCtrlEnterBreakThePathBoxsLine() {
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier}) {
      DropletWindow window(DialogOptions{});
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTest::keyClicks(window.Control(IDC_APK_PATH), "a.apk");
      QTest::keyClick(window.Control(IDC_APK_PATH), Qt::Key_Return, modifier);
      QTest::keyClicks(window.Control(IDC_APK_PATH), "b.apk");
      QCOMPARE(window.PathText(), std::string("a.apk\nb.apk"));
    }
  }

  void qtTextsAreChineseAndBoxesShowTheirWholeTitle() {
    // Comes before the window and the menu, because Qt looks up a text when it creates the menu or
    // button.
    QVERIFY(InstallQtTranslation(*qApp));
    test::MessageBoxes boxes;
    DropletWindow window(DialogOptions{});
    QStringList menu;
    // The caller owns this menu. Declared after the window, it is deleted before the log box it
    // was made for.
    std::unique_ptr<QMenu> standard(qobject_cast<QPlainTextEdit*>(window.Control(IDC_LOG))->createStandardContextMenu());
    for (QAction* action : standard->actions()) menu << action->text();
    QVERIFY2(menu.join(' ').contains(QString::fromUtf8("复制")), qPrintable(menu.join(" | ")));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.ShowMessage("好", MessageIcon::None);
    // The second argument makes Yes the default button, as the last check of this test confirms.
    QVERIFY(window.AskYesNo("确定吗？", true));
    QCOMPARE(boxes.Shown().size(), 2);
    for (const test::ShownMessage& shown : boxes.Shown()) {
      QCOMPARE(shown.title, QString::fromUtf8("友情提示"));
      // A message box takes its width from its contents and not from its title; a text as short as
      // "好" would leave the title cut off.
      QVERIFY2(shown.width >= MinimumBoxWidth(shown.title), qPrintable(QString::number(shown.width)));
    }
    QCOMPARE(boxes.Shown()[0].buttons, QStringList{QString::fromUtf8("确定")});
    // Looks for the word inside the label, as a translation may add a shortcut letter to it, as in
    // "是(&Y)".
    QVERIFY2(boxes.Shown()[1].buttons.join(' ').contains(QString::fromUtf8("是")),
             qPrintable(boxes.Shown()[1].buttons.join(" | ")));
    QCOMPARE(boxes.Shown()[1].icon, QMessageBox::Question);
    QVERIFY(boxes.Shown()[1].defaultYes);
  }

  void closeBoxEndsTheDialog() {
    DropletWindow window(DialogOptions{});
    std::optional<int> result;
    connect(&window, &QDialog::finished, &window, [&](int code) { result = code; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.close());
    // Closing a visible QDialog goes through reject(), so the close box ends it with the same
    // result as Escape.
    QCOMPARE(result, std::optional<int>(QDialog::Rejected));
  }

  void textsCrossTheBoundaryAsUtf8() {
    DropletWindow window(DialogOptions{});
    window.SetLogText("第一行\r\n第二行\nthird", 0);
    // A Windows line break becomes one newline, not two, and a lone newline is kept.
    QCOMPARE(qobject_cast<QPlainTextEdit*>(window.Control(IDC_LOG))->toPlainText(),
             QString::fromUtf8("第一行\n第二行\nthird"));
    // A window text ends at its first NUL.
    window.SetPathText(std::string("/tmp/a.apk\0junk", 15));
    // The 15 bytes passed in are the 10 of the path, the NUL and the 4 of "junk". The length had
    // to be given, since a string built from the literal alone would already stop at the NUL.
    QCOMPARE(window.PathText(), std::string("/tmp/a.apk"));
    window.SetCaption("处理完成");
    QCOMPARE(window.windowTitle(), QString::fromUtf8("处理完成"));
  }

  void selectedDeviceFollowsTheBoxText() {
    DropletWindow window(DialogOptions{});
    QCOMPARE(window.SelectedDevice(), -1);
    window.ShowDevices({"AcmeX1", "", "AcmeX1"}, -1);  // two devices of one model
    QCOMPARE(window.DeviceCount(), 3);
    window.SelectDevice(2);
    // Entries 0 and 2 have the same text, so the choice has to be kept by index; a search by text
    // would find 0.
    QCOMPARE(window.SelectedDevice(), 2);
    auto* field = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES))->lineEdit();
    field->setText("typed");
    // The text matches no entry, so no device is selected, although one was chosen before.
    QCOMPARE(window.SelectedDevice(), -1);
    field->setText("");
    // The empty text now matches the entry with the empty label at index 1. With no devices, as at
    // the start, it gives -1.
    QCOMPARE(window.SelectedDevice(), 1);
  }

  // A label wider than the field is shortened in the middle there; the list and the tooltip hold it
  // whole, and the device stays selected.
  void aLongLabelIsElidedInTheFieldOnly() {
    DropletWindow window(DialogOptions{});
    const std::string longLabel = "Xiaomi23049RAD8C（Redmi Note 12 Pro+ 5G Explorer Edition）";
    window.ShowDevices({longLabel, "AcmeX1"}, 0);
    auto* box = qobject_cast<QComboBox*>(window.Control(IDC_DEVICES));
    const QString whole = QString::fromStdString(longLabel);
    const QString field = box->lineEdit()->text();
    // Beginning and end of the label survive with the ellipsis between them.
    QVERIFY2(field.contains(QString::fromUtf8("…")) && field.startsWith("Xia") && field.endsWith(QString::fromUtf8("）")),
             qPrintable(field));
    QVERIFY(box->fontMetrics().horizontalAdvance(field) < box->lineEdit()->width());
    QCOMPARE(box->itemText(0), whole);
    QCOMPARE(box->toolTip(), whole);
    // The field's text differs from the entry here, yet this must not count as typed text, which
    // would give -1.
    QCOMPARE(window.SelectedDevice(), 0);
    window.SelectDevice(1);
    QCOMPARE(box->lineEdit()->text(), QString("AcmeX1"));
    QCOMPARE(box->toolTip(), QString("AcmeX1"));
    QCOMPARE(window.SelectedDevice(), 1);
    // Going back must shorten the full label afresh and give the same text as the first time.
    window.SelectDevice(0);
    QCOMPARE(box->lineEdit()->text(), field);
  }

  void mulDivRoundsHalfAwayFromZero_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    QTest::newRow("exact") << 8 << 6 << 4 << 12;
    QTest::newRow("quarter down") << 311 << 7 << 4 << 544;  // 544.25
    QTest::newRow("half up") << 1 << 6 << 4 << 2;           // 1.5
    QTest::newRow("three quarters up") << 3 << 5 << 4 << 4;  // 3.75
    // -1.5 goes to -2. Adding half the divisor before dividing, which is right for positive
    // numbers, would give (-6 + 2) / 4 = -1.
    QTest::newRow("negative half") << -1 << 6 << 4 << -2;
  }

  void mulDivRoundsHalfAwayFromZero() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(MulDiv(a, b, c), expected);
  }

  void averageCharWidthRoundsAsWindows_data() {
    QTest::addColumn<int>("alphabetWidth");
    QTest::addColumn<int>("expected");
    // Both divisions drop the remainder: 338 / 26 = 13, and (13 + 1) / 2 = 7.
    QTest::newRow("6.5 rounds up") << 338 << 7;
    // One pixel less makes 337 / 26 = 12, and (12 + 1) / 2 = 6.
    QTest::newRow("just under 6.5") << 337 << 6;
    QTest::newRow("7.98") << 415 << 8;  // 415 / 26 = 15, (15 + 1) / 2
    QTest::newRow("7.5") << 390 << 8;
  }

  void averageCharWidthRoundsAsWindows() {
    QFETCH(int, alphabetWidth);
    QFETCH(int, expected);
    QCOMPARE(AverageCharWidth(alphabetWidth), expected);
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
