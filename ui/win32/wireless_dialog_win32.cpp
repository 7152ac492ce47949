#include "ui/win32/wireless_dialog_win32.h"

#include "res/resource.h"
#include "tools/wide_text_win32.h"
#include "wireless/remembered_devices.h"
#include "wireless/wireless_texts.h"

namespace droplet {
namespace {

constexpr UINT kRunTasksMessage = WM_APP + 1;

std::wstring ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(item);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), length + 1)));
  return text;
}

// Text typed into a box, for the core: in the program's code page (a character it lacks makes the
// address invalid, as it is).
std::string CoreText(const std::wstring& text) { return AnsiFromWideLossy(text); }

}  // namespace

WirelessDialogWin32::WirelessDialogWin32(HINSTANCE instance, std::shared_ptr<ToolRunner> tools, CodePage codePage,
                                         WirelessFlowHooks hooks)
    : DialogWindow(instance, IDD_WIRELESS), tools_(std::move(tools)), codePage_(codePage), hooks_(std::move(hooks)) {}

WirelessDialogWin32::~WirelessDialogWin32() {
  StopWorker();
  if (tasks_) tasks_->Close();
  End(IDCANCEL);
}

void WirelessDialogWin32::StopWorker() {
  worker_.request_stop();
  if (worker_.joinable()) worker_.join();
}

std::string WirelessDialogWin32::QrPayload() const { return invitation_ ? PairingQrPayload(*invitation_) : ""; }

std::wstring WirelessDialogWin32::OutcomeText() const { return ItemText(Handle(), IDC_W_OUTCOME); }

bool WirelessDialogWin32::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      result = TRUE;
      return true;
    case WM_DRAWITEM:
      if (wParam != IDC_W_QR) return false;
      DrawQrCode(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
      End(IDCANCEL);
      return true;
    case kRunTasksMessage:
      if (tasks_) tasks_->RunPending();
      return true;
    case WM_DESTROY:
      // The step under way ends first (its adb is ended); then nothing reaches the window again.
      StopWorker();
      if (tasks_) tasks_->Close();
      return false;
    default:
      return false;
  }
}

void WirelessDialogWin32::OnInitDialog() {
  HWND dialog = Handle();
  tasks_ = std::make_shared<WindowTasks>([dialog] { PostMessageW(dialog, kRunTasksMessage, 0, 0); });
  // Each sentence reaches the outcome box on the window's thread, in the order it was said.
  hooks_.report = [tasks = tasks_, this](const std::string& text) { tasks->Post([this, text] { Say(text); }); };
  SetDlgItemTextW(dialog, IDC_W_QR_STEPS, WideFromAnsi(wireless_texts::kQrSteps).c_str());
  SendDlgItemMessageW(dialog, IDC_W_CODE, EM_LIMITTEXT, 6, 0);
  LoadRemembered();
  NewQrCode();
}

bool WirelessDialogWin32::OnCommand(WORD id, WORD code) {
  HWND dialog = Handle();
  switch (id) {
    case IDCANCEL:
      End(IDCANCEL);
      return true;
    case IDOK:
      return true;
    case IDC_W_NEW_QR:
      NewQrCode();
      return true;
    case IDC_W_PAIR:
      PairWithCode(ItemText(dialog, IDC_W_CODE_ADDRESS), ItemText(dialog, IDC_W_CODE_PORT), ItemText(dialog, IDC_W_CODE));
      return true;
    case IDC_W_CONNECT:
      ConnectTo(ItemText(dialog, IDC_W_ADDRESS));
      return true;
    case IDC_W_DISCONNECT: {
      const std::string address = CoreText(ItemText(dialog, IDC_W_ADDRESS));
      Run([address](WirelessFlow& flow, const std::stop_token& stop) { return flow.Disconnect(address, stop); });
      return true;
    }
    case IDC_W_REMEMBERED:
      if (code != LBN_DBLCLK) return false;
      [[fallthrough]];
    case IDC_W_RECONNECT: {
      const LRESULT row = SendDlgItemMessageW(dialog, IDC_W_REMEMBERED, LB_GETCURSEL, 0, 0);
      if (row == LB_ERR) {
        Say("请先在列表中选择一台记住的设备。");
        return true;
      }
      const LRESULT length = SendDlgItemMessageW(dialog, IDC_W_REMEMBERED, LB_GETTEXTLEN, row, 0);
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      SendDlgItemMessageW(dialog, IDC_W_REMEMBERED, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<std::size_t>(length));
      ConnectTo(text);
      return true;
    }
    case IDC_W_STOP:
      worker_.request_stop();
      return true;
    default:
      return false;
  }
}

// Black modules on white, a whole number of pixels each, the quiet zone included, centred.
void WirelessDialogWin32::DrawQrCode(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  FillRect(item.hDC, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (modules_.size == 0) return;
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  const int unit = QrModulePixels(modules_, width < height ? width : height);
  const int side = (modules_.size + 2 * kQrQuietModules) * unit;
  const int left = box.left + (width - side) / 2 + kQrQuietModules * unit;
  const int top = box.top + (height - side) / 2 + kQrQuietModules * unit;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (int y = 0; y < modules_.size; ++y) {
    for (int x = 0; x < modules_.size; ++x) {
      if (!modules_.Dark(x, y)) continue;
      const RECT module{left + x * unit, top + y * unit, left + (x + 1) * unit, top + (y + 1) * unit};
      FillRect(item.hDC, &module, black);
    }
  }
}

void WirelessDialogWin32::LoadRemembered() {
  const RememberedDevices devices = LoadRememberedDevices();
  HWND list = GetDlgItem(Handle(), IDC_W_REMEMBERED);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const NetworkAddress& address : devices.addresses)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromAnsi(AddressText(address)).c_str()));
  if (!devices.addresses.empty()) SendMessageW(list, LB_SETCURSEL, 0, 0);
  if (!devices.problem.empty()) Say(devices.problem + "。");
}

void WirelessDialogWin32::Say(const std::string& text) {
  HWND box = GetDlgItem(Handle(), IDC_W_OUTCOME);
  std::wstring shown = ItemText(Handle(), IDC_W_OUTCOME);
  if (!shown.empty()) shown += L"\r\n";
  shown += WideFromAnsi(text);
  SetWindowTextW(box, shown.c_str());
  SendMessageW(box, EM_SETSEL, shown.size(), shown.size());
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
}

void WirelessDialogWin32::NewQrCode() {
  invitation_ = NewPairingInvitation();
  modules_ = invitation_ ? QrModulesOf(PairingQrPayload(*invitation_)) : QrModules{};
  InvalidateRect(GetDlgItem(Handle(), IDC_W_QR), nullptr, TRUE);
  if (!invitation_) {
    Say(wireless_texts::kNoRandom);
    return;
  }
  const PairingInvitation invitation = *invitation_;
  Run([this, invitation](WirelessFlow& flow, const std::stop_token& stop) {
    const AdbCheck check = flow.CheckAdb(stop);
    if (!check.canPair) {
      WirelessOutcome refused;
      refused.texts.push_back(check.text);
      tasks_->Post([this, text = check.text] {
        Say(text);
        SetDlgItemTextW(Handle(), IDC_W_QR_STEPS, WideFromAnsi(text).c_str());
        EnableWindow(GetDlgItem(Handle(), IDC_W_PAIR), FALSE);
      });
      return refused;
    }
    return flow.PairByQr(invitation, stop);
  });
}

void WirelessDialogWin32::PairWithCode(const std::wstring& address, const std::wstring& port, const std::wstring& code) {
  Run([address = CoreText(address), port = CoreText(port), code = CoreText(code)](WirelessFlow& flow,
                                                                                  const std::stop_token& stop) {
    return flow.PairByCode(address, port, code, stop);
  });
}

void WirelessDialogWin32::ConnectTo(const std::wstring& address) {
  Run([address = CoreText(address)](WirelessFlow& flow, const std::stop_token& stop) {
    return flow.Connect(address, stop);
  });
}

void WirelessDialogWin32::Run(std::function<WirelessOutcome(WirelessFlow&, const std::stop_token&)> step) {
  StopWorker();  // the step before (a QR code waiting for its phone) ends first
  busy_ = true;
  EnableWindow(GetDlgItem(Handle(), IDC_W_STOP), TRUE);
  const int run = ++runs_;
  worker_ = std::jthread([this, step = std::move(step), run](std::stop_token stop) {
    WirelessFlow flow(tools_, codePage_, hooks_);
    const WirelessOutcome outcome = step(flow, stop);
    tasks_->Post([this, outcome, run] {
      if (run == runs_) Finished(outcome);
    });
  });
}

void WirelessDialogWin32::Finished(const WirelessOutcome& outcome) {
  busy_ = false;
  ++stepsEnded_;
  EnableWindow(GetDlgItem(Handle(), IDC_W_STOP), FALSE);
  if (outcome.connected) LoadRemembered();
  if (outcome.needsConnectPort) {
    const std::wstring host = ItemText(Handle(), IDC_W_CODE_ADDRESS) + L":";
    SetDlgItemTextW(Handle(), IDC_W_ADDRESS, host.c_str());
    SetFocus(GetDlgItem(Handle(), IDC_W_ADDRESS));
  }
}

}  // namespace droplet
