#pragma once
// The "无线连接" dialog's Win32 window (template IDD_WIRELESS): the QR code drawn in whole pixels
// per module, pairing by code, connecting by address, the remembered devices and each step's
// outcome. The steps (WirelessFlow) run on the dialog's own worker, one at a time; their sentences
// reach the window through its task queue. Closing the window stops the running step.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tools/code_page.h"
#include "tools/tool_runner.h"
#include "ui/window_tasks.h"
#include "ui/win32/dialog_window_win32.h"
#include "wireless/pairing_invitation.h"
#include "wireless/qr_code.h"
#include "wireless/wireless_flow.h"

namespace droplet {

class WirelessDialogWin32 final : public DialogWindow {
 public:
  WirelessDialogWin32(HINSTANCE instance, std::shared_ptr<ToolRunner> tools, CodePage codePage,
                      WirelessFlowHooks hooks);
  ~WirelessDialogWin32() override;

  // The text the QR code shows (in the code page); empty when no invitation could be made.
  std::string QrPayload() const;
  bool Busy() const { return busy_; }
  // How many steps have ended so far.
  int StepsEnded() const { return stepsEnded_; }
  std::wstring OutcomeText() const;

  void PairWithCode(const std::wstring& address, const std::wstring& port, const std::wstring& code);
  void ConnectTo(const std::wstring& address);

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  void OnInitDialog();
  bool OnCommand(WORD id, WORD code);
  void DrawQrCode(const DRAWITEMSTRUCT& item) const;
  void NewQrCode();
  void LoadRemembered();
  void Say(const std::string& text);
  void Run(std::function<WirelessOutcome(WirelessFlow&, const std::stop_token&)> step);
  void Finished(const WirelessOutcome& outcome);
  void StopWorker();

  std::shared_ptr<ToolRunner> tools_;
  CodePage codePage_;
  WirelessFlowHooks hooks_;
  std::optional<PairingInvitation> invitation_;
  QrModules modules_;
  bool busy_ = false;
  int runs_ = 0;
  int stepsEnded_ = 0;
  std::shared_ptr<WindowTasks> tasks_;
  std::jthread worker_;
};

}  // namespace droplet
