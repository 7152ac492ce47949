/*
 * Builds a three-tab window and carries its requests from the GUI thread to a worker and back. A
 * pairing or connecting request copies the field texts and hands Run a step; Run ends the step
 * before, then starts a thread that makes a WirelessFlow and calls the new step with a stop token.
 * Progress sentences and the outcome return as queued calls, so the widgets, busy_ and runs_ are
 * touched on the GUI thread alone. Finished then updates the controls and emits stepFinished. The
 * constructor has to build the widgets before it loads the remembered devices and starts the first
 * QR pairing.
 */
#include "ui/qt/wireless_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "wireless/qr_code.h"
#include "wireless/remembered_devices.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

// The code's side in logical pixels, before it is rounded to whole device pixels per module.
constexpr int kQrSide = 220;

QString FromCore(const std::string& text) { return QString::fromUtf8(text.c_str()); }
// Trims blanks typed or pasted around an address, port or code, so that a step gets the bare text.
std::string ToCore(const QString& text) { return text.trimmed().toUtf8().toStdString(); }

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without this Qt would guess the format, and a text that looks like markup would be shown as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QLineEdit* Edit(const QString& name, const QString& cue, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setPlaceholderText(cue);
  return edit;
}

QPushButton* Button(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
  // would then click one of them.
  button->setAutoDefault(false);
  return button;
}

// Black modules on white, a whole number of device pixels each, with the quiet zone.
QPixmap QrPixmap(const QrModules& modules, qreal scale) {
  // The side is asked for in device pixels: at a scale of 1.5 the 220 logical pixels become 330.
  // The image is then sized from the whole-pixel unit, so its side need not be exactly that.
  const int unit = QrModulePixels(modules, static_cast<int>(std::lround(kQrSide * scale)));
  const int side = (modules.size + 2 * kQrQuietModules) * unit;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < modules.size; ++y) {
    for (int x = 0; x < modules.size; ++x) {
      if (modules.Dark(x, y))
        painter.fillRect((x + kQrQuietModules) * unit, (y + kQrQuietModules) * unit, unit, unit, Qt::black);
    }
  }
  // The painter must let go of the image before it is converted. The ratio is set only after
  // painting, as it would otherwise scale the coordinates above, which are device pixels already.
  painter.end();
  image.setDevicePixelRatio(scale);
  return QPixmap::fromImage(image);
}

}  // namespace

WirelessDialog::WirelessDialog(std::shared_ptr<ToolRunner> tools, CodePage codePage, WirelessFlowHooks hooks,
                               QWidget* parent)
    : QDialog(parent), tools_(std::move(tools)), codePage_(codePage), hooks_(std::move(hooks)) {
  setWindowTitle(QStringLiteral("无线连接"));
  // Each sentence reaches the outcome area on the window's thread, in the order it was said.
  hooks_.report = [this](const std::string& text) {
    // The queued lambda owns its converted copy, because `text` is a reference that may be gone
    // when the GUI thread gets to it.
    QMetaObject::invokeMethod(this, [this, line = FromCore(text)] { Say(line); }, Qt::QueuedConnection);
  };
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  // The order of the tabs matters: NewQrCode and Finished select the connect tab by its index, 2.
  tabs_->addTab(MakeQrTab(), QStringLiteral("二维码配对"));
  tabs_->addTab(MakeCodeTab(), QStringLiteral("使用配对码配对"));
  tabs_->addTab(MakeConnectTab(), QStringLiteral("按地址连接"));
  layout->addWidget(tabs_);

  outcome_ = new QPlainTextEdit(this);
  outcome_->setObjectName(QStringLiteral("outcome"));
  outcome_->setReadOnly(true);
  // Beyond 200 lines the oldest are dropped, so the log stays bounded however long the dialog is
  // open.
  outcome_->setMaximumBlockCount(200);
  outcome_->setFixedHeight(fontMetrics().lineSpacing() * 5 + 12);
  layout->addWidget(outcome_);

  auto* buttons = new QHBoxLayout;
  stop_ = Button(QStringLiteral("取消"), QStringLiteral("stop"), this);
  stop_->setEnabled(false);
  // This only asks the current step to end and does not wait; the button stays enabled until
  // Finished has run.
  connect(stop_, &QPushButton::clicked, this, [this] { worker_.request_stop(); });
  QPushButton* close = Button(QStringLiteral("关闭"), QStringLiteral("close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(stop_);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  // These come last: both may write to outcome_, and NewQrCode starts a run, which needs stop_ and
  // the tabs in place.
  LoadRemembered();
  NewQrCode();
}

WirelessDialog::~WirelessDialog() {
  // The worker reads members through `this`, so it has to end before they are destroyed. Calls it
  // has queued but that were not yet delivered are dropped by Qt together with the dialog.
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

QWidget* WirelessDialog::MakeQrTab() {
  auto* tab = new QWidget(tabs_);
  auto* layout = new QHBoxLayout(tab);
  qr_ = new QLabel(tab);
  qr_->setObjectName(QStringLiteral("qr"));
  qr_->setAlignment(Qt::AlignCenter);
  layout->addWidget(qr_);
  auto* side = new QVBoxLayout;
  qrSteps_ = WrappedLabel(QString::fromUtf8(wireless_texts::kQrSteps), tab);
  side->addWidget(qrSteps_);
  side->addStretch();
  QPushButton* again = Button(QStringLiteral("重新生成二维码"), QStringLiteral("newQr"), tab);
  connect(again, &QPushButton::clicked, this, [this] { NewQrCode(); });
  side->addWidget(again);
  layout->addLayout(side, 1);
  return tab;
}

QWidget* WirelessDialog::MakeCodeTab() {
  auto* tab = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(WrappedLabel(QStringLiteral("在手机上打开 开发者选项 → 无线调试 → %1，填写手机上显示的地址、端口和配对码。")
                                     .arg(QString::fromUtf8(wireless_texts::kCodeSteps)),
                                 tab));
  auto* form = new QFormLayout;
  codeAddress_ = Edit(QStringLiteral("codeAddress"), QStringLiteral("192.168.1.20"), tab);
  codePort_ = Edit(QStringLiteral("codePort"), QStringLiteral("37000"), tab);
  code_ = Edit(QStringLiteral("code"), QStringLiteral("6 位数字"), tab);
  code_->setMaxLength(6);
  form->addRow(QStringLiteral("IP 地址："), codeAddress_);
  form->addRow(QStringLiteral("端口："), codePort_);
  form->addRow(QStringLiteral("配对码："), code_);
  layout->addLayout(form);
  // Kept as a member because the check in NewQrCode disables it when adb cannot pair.
  pair_ = Button(QStringLiteral("配对"), QStringLiteral("pair"), tab);
  connect(pair_, &QPushButton::clicked, this,
          [this] { PairWithCode(codeAddress_->text(), codePort_->text(), code_->text()); });
  layout->addWidget(pair_, 0, Qt::AlignRight);
  layout->addStretch();
  return tab;
}

QWidget* WirelessDialog::MakeConnectTab() {
  auto* tab = new QWidget(tabs_);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(WrappedLabel(
      QStringLiteral("填写手机的 IP 地址和端口（不填端口时为 5555，用于已执行 adb tcpip 的手机）。"), tab));
  auto* row = new QHBoxLayout;
  address_ = Edit(QStringLiteral("address"), QStringLiteral("192.168.1.20:5555"), tab);
  row->addWidget(address_, 1);
  QPushButton* connectButton = Button(QStringLiteral("连接"), QStringLiteral("connect"), tab);
  connect(connectButton, &QPushButton::clicked, this, [this] { ConnectTo(address_->text()); });
  connect(address_, &QLineEdit::returnPressed, this, [this] { ConnectTo(address_->text()); });
  row->addWidget(connectButton);
  QPushButton* disconnectButton = Button(QStringLiteral("断开"), QStringLiteral("disconnect"), tab);
  connect(disconnectButton, &QPushButton::clicked, this, [this] {
    const QListWidgetItem* item = remembered_->currentItem();
    DisconnectFrom(address_->text().trimmed().isEmpty() && item ? item->text() : address_->text());
  });
  row->addWidget(disconnectButton);
  layout->addLayout(row);

  layout->addWidget(new QLabel(QStringLiteral("记住的设备（双击重新连接）："), tab));
  remembered_ = new QListWidget(tab);
  remembered_->setObjectName(QStringLiteral("remembered"));
  connect(remembered_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ReconnectRemembered(remembered_->row(item)); });
  layout->addWidget(remembered_);
  QPushButton* reconnect = Button(QStringLiteral("重新连接"), QStringLiteral("reconnect"), tab);
  connect(reconnect, &QPushButton::clicked, this, [this] { ReconnectRemembered(remembered_->currentRow()); });
  layout->addWidget(reconnect, 0, Qt::AlignRight);
  return tab;
}

QString WirelessDialog::QrPayload() const {
  return invitation_ ? FromCore(PairingQrPayload(*invitation_)) : QString();
}

QString WirelessDialog::OutcomeText() const { return outcome_->toPlainText(); }

void WirelessDialog::ShowQrCode() {
  const QrModules modules = invitation_ ? QrModulesOf(PairingQrPayload(*invitation_)) : QrModules{};
  // Covers both a missing invitation and one that gave no modules; the label then shows the
  // message in place of a code.
  if (modules.size == 0) {
    qr_->setPixmap(QPixmap());
    qr_->setText(QString::fromUtf8(wireless_texts::kNoRandom));
    return;
  }
  qr_->setPixmap(QrPixmap(modules, devicePixelRatioF()));
}

void WirelessDialog::LoadRemembered() {
  const RememberedDevices devices = LoadRememberedDevices();
  remembered_->clear();
  for (const NetworkAddress& address : devices.addresses) remembered_->addItem(FromCore(AddressText(address)));
  // Selects a row at once, so that the reconnect and disconnect buttons have a device to act on
  // without a click in the list.
  if (remembered_->count() > 0) remembered_->setCurrentRow(0);
  if (!devices.problem.empty()) Say(FromCore(devices.problem) + QStringLiteral("。"));
}

void WirelessDialog::Say(const QString& text) { outcome_->appendPlainText(text); }

void WirelessDialog::NewQrCode() {
  invitation_ = NewPairingInvitation();
  ShowQrCode();
  // No step is started here, so one that is already running goes on.
  if (!invitation_) {
    Say(QString::fromUtf8(wireless_texts::kNoRandom));
    return;
  }
  // The step gets its own copy, since the GUI thread may replace invitation_ while the worker
  // still runs.
  const PairingInvitation invitation = *invitation_;
  Run([this, invitation](WirelessFlow& flow, const std::stop_token& stop) {
    const AdbCheck check = flow.CheckAdb(stop);
    if (!check.canPair) {
      // This part runs on the worker, where widgets must not be touched, so the changes are queued
      // to the GUI thread.
      QMetaObject::invokeMethod(this, [this, text = FromCore(check.text), started = check.started] {
        canPair_ = false;
        qrSteps_->setText(text);
        pair_->setEnabled(false);
        if (started) tabs_->setCurrentIndex(2);  // connecting by address still works
      }, Qt::QueuedConnection);
      // The refusal returns as an ordinary outcome, so Finished ends this run like any other. The
      // sentence reaches the log through the report hook, as Finished does not print the outcome's
      // texts.
      WirelessOutcome refused;
      refused.texts.push_back(check.text);
      if (hooks_.report) hooks_.report(check.text);
      return refused;
    }
    return flow.PairByQr(invitation, stop);
  });
}

void WirelessDialog::PairWithCode(const QString& address, const QString& port, const QString& code) {
  // The strings are converted on the GUI thread and moved into the step, so the worker never reads
  // a widget.
  Run([address = ToCore(address), port = ToCore(port), code = ToCore(code)](WirelessFlow& flow,
                                                                            const std::stop_token& stop) {
    return flow.PairByCode(address, port, code, stop);
  });
}

void WirelessDialog::ConnectTo(const QString& address) {
  Run([address = ToCore(address)](WirelessFlow& flow, const std::stop_token& stop) {
    return flow.Connect(address, stop);
  });
}

void WirelessDialog::DisconnectFrom(const QString& address) {
  Run([address = ToCore(address)](WirelessFlow& flow, const std::stop_token& stop) {
    return flow.Disconnect(address, stop);
  });
}

void WirelessDialog::ReconnectRemembered(int row) {
  // A list with no current row gives -1, which ends here with a hint instead of a null item.
  if (row < 0 || row >= remembered_->count()) {
    Say(QStringLiteral("请先在列表中选择一台记住的设备。"));
    return;
  }
  ConnectTo(remembered_->item(row)->text());
}

// To be called on the GUI thread, which it blocks until the earlier step has returned. Steps
// therefore never overlap, and the worker may read tools_, codePage_ and hooks_ without a lock, as
// they stay unchanged once the constructor is done.
void WirelessDialog::Run(std::function<WirelessOutcome(WirelessFlow&, const std::stop_token&)> step) {
  // The step before ends first (a QR code waiting for its phone, say): its adb is ended, so the
  // join is short.
  worker_.request_stop();
  // A thread whose step has already returned is still joinable, so this is also the usual path
  // after a finished run.
  if (worker_.joinable()) worker_.join();
  busy_ = true;
  stop_->setEnabled(true);
  // An ended run may have queued its outcome just before the join. If run 1 did so, that call is
  // delivered when runs_ is already 2; 1 is not 2, so it cannot mark run 2 as finished or disable
  // its stop button.
  const int run = ++runs_;
  worker_ = std::jthread([this, step = std::move(step), run](std::stop_token stop) {
    WirelessFlow flow(tools_, codePage_, hooks_);
    const WirelessOutcome outcome = step(flow, stop);
    // The outcome is captured by value because the worker's local is gone by the time the GUI
    // thread handles the call.
    QMetaObject::invokeMethod(this, [this, outcome, run] {
      if (run == runs_) Finished(outcome);
    }, Qt::QueuedConnection);
  });
}

void WirelessDialog::Finished(const WirelessOutcome& outcome) {
  // Cleared before the signal goes out, so a slot on stepFinished sees Busy() false and can start
  // the next step.
  busy_ = false;
  stop_->setEnabled(false);
  // The list is read again only after a connection, to pick up what is remembered by then.
  if (outcome.connected) LoadRemembered();
  if (outcome.needsConnectPort) {
    tabs_->setCurrentIndex(2);
    address_->setText(codeAddress_->text().trimmed() + QStringLiteral(":"));
    address_->setFocus();
  }
  emit stepFinished();
}

}  // namespace droplet
