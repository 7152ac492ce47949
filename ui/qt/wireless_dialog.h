#pragma once
// The "无线连接" dialog: pairing by QR code, pairing by code, connecting by address, the devices
// remembered for one-click reconnecting, and each step's outcome. The steps (WirelessFlow) run on
// the dialog's own worker thread, one at a time; closing the dialog stops the running one.
#include <QDialog>
#include <memory>
#include <optional>
#include <thread>

#include "tools/code_page.h"
#include "tools/tool_runner.h"
#include "wireless/pairing_invitation.h"
#include "wireless/wireless_flow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace droplet {

class WirelessDialog final : public QDialog {
  Q_OBJECT

 public:
  WirelessDialog(std::shared_ptr<ToolRunner> tools, CodePage codePage, WirelessFlowHooks hooks,
                 QWidget* parent = nullptr);
  // Stops the running step and waits for it (a running adb is ended).
  ~WirelessDialog() override;

  // The text the QR code shows; empty when no invitation could be made.
  QString QrPayload() const;
  QLabel* QrCode() const { return qr_; }
  QTabWidget* Tabs() const { return tabs_; }
  QString OutcomeText() const;
  // Whether a step runs now.
  bool Busy() const { return busy_; }

  // What the buttons do, for the tests as for the user.
  void NewQrCode();
  void PairWithCode(const QString& address, const QString& port, const QString& code);
  void ConnectTo(const QString& address);
  void DisconnectFrom(const QString& address);
  void ReconnectRemembered(int row);

 signals:
  void stepFinished();

 private:
  QWidget* MakeQrTab();
  QWidget* MakeCodeTab();
  QWidget* MakeConnectTab();
  void ShowQrCode();
  void LoadRemembered();
  void Say(const QString& text);
  // Runs `step` on the worker, after stopping the one before.
  void Run(std::function<WirelessOutcome(WirelessFlow&, const std::stop_token&)> step);
  void Finished(const WirelessOutcome& outcome);

  std::shared_ptr<ToolRunner> tools_;
  CodePage codePage_;
  WirelessFlowHooks hooks_;
  std::optional<PairingInvitation> invitation_;
  bool canPair_ = true;
  bool busy_ = false;
  int runs_ = 0;  // which run's end counts: the last one started

  QTabWidget* tabs_ = nullptr;
  QLabel* qr_ = nullptr;
  QLabel* qrSteps_ = nullptr;
  QLineEdit* codeAddress_ = nullptr;
  QLineEdit* codePort_ = nullptr;
  QLineEdit* code_ = nullptr;
  QPushButton* pair_ = nullptr;
  QLineEdit* address_ = nullptr;
  QListWidget* remembered_ = nullptr;
  QPlainTextEdit* outcome_ = nullptr;
  QPushButton* stop_ = nullptr;

  std::jthread worker_;  // last member: joined first
};

}  // namespace droplet
