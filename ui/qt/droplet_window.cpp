#include "ui/qt/droplet_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleHints>
#include <QTextCursor>
#include <algorithm>

#include "ui/decoration_layout.h"
#include "ui/device_box.h"
#include "ui/elided_label.h"
#include "ui/progress_layout.h"
#include "ui/qt/dialog_template.h"
#include "ui/qt/dropped_files.h"
#include "ui/qt/message_box_qt.h"
#include "ui/qt/wireless_dialog.h"
#include "ui/qt/wireless_entry.h"

namespace droplet {
namespace {

constexpr int kQuestionIconSide = 48;  // as large as a message box's own icons

// The core's texts are UTF-8 and, like a window text, end at their first NUL.
QString ToQString(const std::string& text) {
  QString result = QString::fromUtf8(text.c_str());
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

std::string ToCore(const QString& text) { return text.toUtf8().toStdString(); }

bool IsEnter(const QKeyEvent* event) {
  const bool key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  return key && modifiers == Qt::NoModifier;
}

// Shift+Enter and Ctrl+Enter break the path box's line (Enter alone takes the typed path).
bool IsLineBreak(const QKeyEvent* event) {
  const bool key = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  return key && (modifiers == Qt::ShiftModifier || modifiers == Qt::ControlModifier);
}

// The open-file dialog's kinds of file as Qt reads them: a name, then its patterns in ASCII
// parentheses, which the dialog leaves out of what it shows (HideNameFilterDetails).
QString FileFilters() {
  QString apps = QString::fromUtf8(kAppFilePatterns);
  apps.replace(QLatin1Char(';'), QLatin1Char(' '));
  return QString::fromUtf8(kAppFilesFilter) + QStringLiteral(" (") + apps + QStringLiteral(");;") +
         QString::fromUtf8(kAllFilesFilterPosix) + QStringLiteral(" (*)");
}

// Accepts a drag or drop that brings a local file, without letting the source move it.
std::vector<std::string> AcceptFileDrop(QDropEvent* event) {
  const auto action = DropActionFor(event->possibleActions());
  std::vector<std::string> files = DroppedFiles(event->mimeData());
  if (!action || files.empty()) {
    event->ignore();
    return {};
  }
  event->setDropAction(*action);
  event->accept();
  return files;
}

QFont DialogFont() {
  QFont font = QApplication::font();
  font.setPointSize(kDialogFontPoints);
  return font;
}

using ClickHandler = void (CDropletDlg::*)();

ClickHandler HandlerOf(int buttonId) {
  switch (buttonId) {
    case IDC_INSTALL: return &CDropletDlg::OnInstallClicked;
    case IDC_UNINSTALL: return &CDropletDlg::OnUninstallClicked;
    case IDC_ASSOCIATE: return &CDropletDlg::OnAssociateClicked;
  }
  return nullptr;
}

// A flat push button as Windows draws one: a thin frame around the face, no raised edges.
QPushButton* MakeButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFlat(true);
  button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(window-text); background: palette(button); }"
                                       "QPushButton:pressed { background: palette(mid); }"
                                       "QPushButton:focus { border: 2px solid palette(highlight); }"));
  return button;
}

// Multi-line: Enter breaks the line, Tab moves on as in a dialog. A dropped file goes to the window,
// not into the text.
QPlainTextEdit* MakeEdit(bool readOnly, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setTabChangesFocus(true);
  edit->setAcceptDrops(false);
  edit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  edit->setVerticalScrollBarPolicy(readOnly ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (readOnly) {
    edit->setReadOnly(true);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setFocusPolicy(Qt::StrongFocus);
  }
  return edit;
}

// An editable field with a list, kept in the order the devices are added; typing adds nothing.
QComboBox* MakeDeviceBox(QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->lineEdit()->setCompleter(nullptr);
  combo->lineEdit()->setAcceptDrops(false);
  return combo;
}

QLabel* MakeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

DropletWindow::DropletWindow(DialogOptions options, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      wake_(this, [this] { tasks_->RunPending(); }),
      tasks_(std::make_shared<WindowTasks>(wake_.Callback())) {
  setFont(DialogFont());
  units_ = BaseUnitsOf(fontMetrics());
  setWindowTitle(QString::fromUtf8(kDialogCaption));
  setWindowIcon(QIcon(QStringLiteral(":/droplet/droplet-128.png")));
  setFixedSize(ToPixels(QRect(0, 0, kDialogWidthDlu, kDialogHeightDlu), units_).size());
  setAcceptDrops(true);
  CreateControls();

  decoration_.picture = QImage(QStringLiteral(":/droplet/robot.png"));
  decoration_.fontFamily = CaptionFontFamily(QFontDatabase::families());
  decoration_.labelFont = font();

  tools_ = options.tools;
  AddWirelessEntries(this, devices_, [this] { OpenWireless(); });
  options.doubleClickTime = std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  dlg_ = std::make_unique<CDropletDlg>(*this, std::move(options));
  connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this] { SessionEnding(); });
}

DropletWindow::~DropletWindow() {
  wake_.Detach();
  tasks_->Close();
  dlg_.reset();
}

void DropletWindow::CreateControls() {
  QWidget* previous = nullptr;
  for (const ControlTemplate& item : DialogControls()) {
    const QString text = QString::fromUtf8(item.text);
    QWidget* control = nullptr;
    switch (item.kind) {
      case ControlKind::PushButton: {
        QPushButton* button = MakeButton(text, this);
        connect(button, &QPushButton::clicked, this, [this, handler = HandlerOf(item.id)] {
          if (handler) (dlg_.get()->*handler)();
        });
        control = button;
        break;
      }
      case ControlKind::PathEdit:
        control = path_ = MakeEdit(false, this);
        path_->setPlaceholderText(QString::fromUtf8(kPathCue));
        connect(path_, &QPlainTextEdit::textChanged, this, [this] {
          if (decoration_.appIcon.isNull() || path_->toPlainText() == appPathText_) return;
          ShowApp(std::nullopt);
        });
        path_->installEventFilter(this);
        path_->viewport()->installEventFilter(this);
        break;
      case ControlKind::LogEdit:
        control = log_ = MakeEdit(true, this);
        log_->installEventFilter(this);
        break;
      case ControlKind::DeviceCombo:
        control = devices_ = MakeDeviceBox(this);
        connect(devices_, &QComboBox::currentIndexChanged, this, [this] { ShowSelectedLabel(); });
        break;
      case ControlKind::Label:
        control = MakeLabel(text, this);
        break;
      case ControlKind::Anchor:
        continue;  // a point of the template, not a control
    }
    QRect geometry = ToPixels(QRect(item.x, item.y, item.width, item.height), units_);
    // The template's height of a combo box includes its dropped-down list.
    if (item.kind == ControlKind::DeviceCombo) geometry.setHeight(control->sizeHint().height());
    control->setGeometry(geometry);
    if (item.id != -1) {
      control->setObjectName(QString::number(item.id));
      controls_[item.id] = control;
    }
    if (control->focusPolicy() & Qt::TabFocus) {
      if (previous) setTabOrder(previous, control);
      previous = control;
    }
  }
  CreateProgressControls();
  controls_[IDC_INSTALL]->setFocus();
  auto* openFiles = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
  connect(openFiles, &QShortcut::activated, this, [this] { dlg_->OnOpenFiles(); });
}

void DropletWindow::CreateProgressControls() {
  const auto place = [this](QWidget* control, const UnitRect& at, int id) {
    control->setGeometry(ToPixels(QRect(at.x, at.y, at.width, at.height), units_));
    control->setObjectName(QString::number(id));
    control->hide();
    controls_[id] = control;
  };
  progressPanel_ = new QWidget(this);
  progressPanel_->setAutoFillBackground(true);
  place(progressPanel_, kProgressTextRect, IDC_PROGRESS_PANEL);  // its place is set when it shows
  progressText_ = MakeLabel(QString(), this);
  progressText_->setAutoFillBackground(true);
  place(progressText_, kProgressTextRect, IDC_PROGRESS_TEXT);
  progressBar_ = new QProgressBar(this);
  progressBar_->setTextVisible(false);
  progressBar_->setRange(0, kProgressRange);
  place(progressBar_, kProgressBarRect, IDC_PROGRESS_BAR);
  cancel_ = MakeButton(QString::fromUtf8(kCancelButton), this);
  place(cancel_, kCancelButtonRect, IDC_CANCEL_INSTALL);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    cancel_->setEnabled(false);  // taken: the install ends, or says why it cannot
    dlg_->OnCancelClicked();
  });
}

void DropletWindow::ShowProgress(const InstallProgress& progress) {
  const bool running = progress.phase != InstallProgress::Phase::Idle;
  if (!running) cancel_->setEnabled(true);
  progressText_->setText(ToQString(ProgressText(progress)));
  if (progress.phase == InstallProgress::Phase::Installing) {
    progressBar_->setRange(0, 0);  // the device's own pace: no figure to show
  } else {
    progressBar_->setRange(0, kProgressRange);
    progressBar_->setValue(progress.permille);
  }
  if (running) {
    // The log's text area (its viewport: neither its frame nor its scroll bar), from the text's top down.
    const QRect area(log_->viewport()->mapTo(this, QPoint(0, 0)), log_->viewport()->size());
    progressPanel_->setGeometry(QRect(QPoint(area.left(), progressText_->y()), area.bottomRight()));
  }
  for (QWidget* control : {progressPanel_, static_cast<QWidget*>(progressText_), static_cast<QWidget*>(progressBar_),
                           static_cast<QWidget*>(cancel_)}) {
    control->setVisible(running);
    if (running) control->raise();
  }
}

void DropletWindow::ShowApp(const std::optional<InspectedApp>& app) {
  const double ratio = devicePixelRatio();
  decoration_.appIcon = app ? AppIconImage(app->icon, qRound(kAppIconSide * ratio)) : QImage();
  decoration_.appIcon.setDevicePixelRatio(ratio);
  decoration_.appLabel = app ? ToQString(app->label) : QString();
  appIcon_ = decoration_.appIcon.isNull() ? std::nullopt : std::optional<ApkIcon>(app->icon);
  appPathText_ = path_->toPlainText();
  update();
}

WirelessDialog* DropletWindow::OpenWireless() {
  if (!wireless_) {
    wireless_ = new WirelessDialog(tools_, CodePage::Utf8, DefaultWirelessFlowHooks(), this);
    wireless_->setAttribute(Qt::WA_DeleteOnClose);
  }
  wireless_->show();
  wireless_->raise();
  wireless_->activateWindow();
  return wireless_;
}

QWidget* DropletWindow::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

QPoint DropletWindow::Anchor() const {
  const ControlTemplate& anchor = AnchorControl();
  return ToPixels(QRect(anchor.x, anchor.y, 0, 0), units_).topLeft();
}

std::string DropletWindow::PathText() { return ToCore(path_->toPlainText()); }

void DropletWindow::SetPathText(const std::string& text) { path_->setPlainText(ToQString(text)); }

std::string DropletWindow::LogText() { return ToCore(log_->toPlainText()); }

void DropletWindow::SetLogText(const std::string& text, std::size_t newestPart) {
  log_->setPlainText(ToQString(text));
  // The part's position in the box's text: the length of what precedes it, converted alike.
  const int at = static_cast<int>(ToQString(text.substr(0, std::min(newestPart, text.size()))).size());
  // To the end first, then up to the part: the box lays out the wrapped lines on its way and puts
  // the part's first line at its top, or stops where the last line is at its bottom.
  QTextCursor cursor = log_->textCursor();
  cursor.movePosition(QTextCursor::End);
  log_->setTextCursor(cursor);
  log_->ensureCursorVisible();
  cursor.setPosition(at);
  log_->setTextCursor(cursor);
  log_->ensureCursorVisible();
}

int DropletWindow::LogTextWidth(const std::string& text) {
  return QFontMetrics(log_->font()).horizontalAdvance(ToQString(text));
}

void DropletWindow::SetCaption(const std::string& text) { setWindowTitle(ToQString(text)); }

void DropletWindow::ShowDevices(const std::vector<std::string>& labels, int selected) {
  const bool hadSelection = SelectedDevice() >= 0;
  std::vector<std::string> shown;
  for (int i = 0; i < devices_->count(); ++i) shown.push_back(ToCore(devices_->itemText(i)));
  for (const std::size_t item : ItemsToSet(shown, labels)) {
    const QString label = ToQString(labels[item]);
    if (item < shown.size()) {
      devices_->setItemText(static_cast<int>(item), label);
    } else {
      devices_->addItem(label);
    }
  }
  const int count = static_cast<int>(labels.size());
  while (devices_->count() > count) devices_->removeItem(devices_->count() - 1);
  int widest = 0;
  const QFontMetrics metrics(devices_->view()->font());
  for (const std::string& label : labels) widest = std::max(widest, metrics.horizontalAdvance(ToQString(label)));
  // The drop-down list is as wide as its longest label (room for a scroll bar and the frame).
  devices_->view()->setMinimumWidth(widest + devices_->view()->verticalScrollBar()->sizeHint().width() + 16);
  switch (SelectionEditFor(selected, labels.size(), hadSelection)) {
    case SelectionEdit::Select:
      devices_->setCurrentIndex(selected);
      ShowSelectedLabel();
      break;
    case SelectionEdit::Clear:
      devices_->setCurrentIndex(-1);
      devices_->setEditText(QString());
      devices_->setToolTip(QString());
      break;
    case SelectionEdit::Keep:
      break;
  }
}

void DropletWindow::ShowSelectedLabel() {
  const int current = devices_->currentIndex();
  if (current < 0) return;
  const QString label = devices_->itemText(current);
  devices_->setToolTip(label);
  devices_->setEditText(FieldLabel(label));
}

QString DropletWindow::FieldLabel(const QString& label) const {
  const QLineEdit* field = devices_->lineEdit();
  const QFontMetrics metrics(field->font());
  // The field's own margins: its text margins and the two pixels a line edit keeps on each side.
  const QMargins margins = field->textMargins();
  const int room = field->contentsRect().width() - margins.left() - margins.right() - 4;
  const auto width = [&metrics](const std::string& text) { return metrics.horizontalAdvance(ToQString(text)); };
  return ToQString(ElidedInMiddle(ToCore(label), room, width, CodePage::Utf8));
}

int DropletWindow::DeviceCount() { return devices_->count(); }

void DropletWindow::SelectDevice(int index) { devices_->setCurrentIndex(index); }

int DropletWindow::SelectedDevice() {
  // Text typed into the box that names no device leaves no device selected.
  const int current = devices_->currentIndex();
  const QString text = devices_->currentText();
  if (current >= 0 && (devices_->itemText(current) == text || FieldLabel(devices_->itemText(current)) == text)) {
    return current;
  }
  return devices_->findText(devices_->currentText(), Qt::MatchExactly);
}

void DropletWindow::ShowMessage(const std::string& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                  QString::fromUtf8(kApplicationName), ToQString(text), QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  RunMessageBox(box);
}

bool DropletWindow::AskYesNo(const std::string& text, bool defaultYes) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationName), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return RunMessageBox(box) == QMessageBox::Yes;
}

bool DropletWindow::AskUninstall(const std::string& text) {
  if (!appIcon_) return AskYesNo(text, false);
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationName), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setTextFormat(Qt::PlainText);
  const double ratio = devicePixelRatio();
  QImage icon = AppIconImage(*appIcon_, qRound(kQuestionIconSide * ratio));
  icon.setDevicePixelRatio(ratio);
  box.setIconPixmap(QPixmap::fromImage(icon));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return RunMessageBox(box) == QMessageBox::Yes;
}

ChosenFiles DropletWindow::ChooseFiles() {
  ChosenFiles chosen;
  const QStringList files = QFileDialog::getOpenFileNames(this, QString::fromUtf8(kOpenFilesTitle), QString(),
                                                          FileFilters(), nullptr, QFileDialog::HideNameFilterDetails);
  for (const QString& file : files) chosen.paths.push_back(QFile::encodeName(file).toStdString());
  return chosen;
}

void DropletWindow::reject() {
  if (sessionEnding_ || dlg_->ConfirmClose()) QDialog::reject();
}

void DropletWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  PaintDecoration(painter, decoration_, Anchor());
}

void DropletWindow::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took does nothing (a focused button presses itself); Escape (the base
  // class) is reject().
  if (IsEnter(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool DropletWindow::eventFilter(QObject* watched, QEvent* event) {
  // The read-only log box keeps Enter, as a multi-line box does; Qt would pass it on to the dialog.
  if (watched == log_ && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) return true;
  if (path_ && (watched == path_ || watched == path_->viewport()) && PathBoxEvent(watched, event)) return true;
  return QDialog::eventFilter(watched, event);
}

void DropletWindow::TakeHandedFiles(std::vector<std::string> paths) {
  ComeForward();
  if (paths.empty()) return;
  handed_.push_back(std::move(paths));
  // After the message that brought them has been answered, as a drop is taken after it has ended.
  QMetaObject::invokeMethod(this, &DropletWindow::TakeNextHandedFiles, Qt::QueuedConnection);
}

void DropletWindow::TakeNextHandedFiles() {
  // A question open on this window is answered before anything else changes (a drop cannot reach
  // the window either); its closing brings the files in (WindowUnblocked). One drop at a time: the
  // next waits until a message box the first one opened has been closed and its handler has ended.
  const QWidget* modal = QApplication::activeModalWidget();
  if (handed_.empty() || (modal && modal != this) || takingHanded_) return;
  const std::vector<std::string> paths = std::move(handed_.front());
  handed_.pop_front();
  takingHanded_ = true;
  dlg_->OnDropFiles(paths);
  takingHanded_ = false;
  if (!handed_.empty()) QMetaObject::invokeMethod(this, &DropletWindow::TakeNextHandedFiles, Qt::QueuedConnection);
}

void DropletWindow::ComeForward() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

bool DropletWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowUnblocked && !handed_.empty()) {
    QMetaObject::invokeMethod(this, &DropletWindow::TakeNextHandedFiles, Qt::QueuedConnection);
  }
  return QDialog::event(event);
}

bool DropletWindow::PathBoxEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (watched != path_) return false;
      const auto* key = static_cast<QKeyEvent*>(event);
      if (IsLineBreak(key)) {
        path_->insertPlainText(QStringLiteral("\n"));
        return true;
      }
      if (!IsEnter(key)) return false;
      dlg_->OnPathEntered();
      return true;
    }
    case QEvent::FocusOut: {
      // Only a move within the window: not to another window, a message box or the file dialog.
      QWidget* next = QApplication::focusWidget();
      if (watched == path_ && next && next != path_ && isAncestorOf(next)) dlg_->OnPathBoxLeft();
      return false;
    }
    case QEvent::MouseButtonDblClick:
      return watched == path_->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
             dlg_->OnPathBoxDoubleClicked();
    default:
      return false;
  }
}

void DropletWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrop(event); }

void DropletWindow::dragMoveEvent(QDragMoveEvent* event) { AcceptFileDrop(event); }

void DropletWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths = AcceptFileDrop(event);
  if (paths.empty()) return;
  // Handled once the drop has ended, so that a message box never holds up the file manager.
  QMetaObject::invokeMethod(this, [this, paths = std::move(paths)] { dlg_->OnDropFiles(paths); }, Qt::QueuedConnection);
}

}  // namespace droplet
