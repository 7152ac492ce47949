#include "ui/win32/main_dialog_win32.h"

#include "ui/win32/decoration_win32.h"
#include "ui/win32/drop_files_win32.h"
#include "ui/win32/edit_cue_win32.h"
#include "ui/win32/handover_window_win32.h"
#include "ui/win32/path_box_win32.h"
#include "ui/win32/wireless_dialog_win32.h"
#include "ui/win32/wireless_entry_win32.h"
#include "tools/wide_text_win32.h"
#include "ui/handed_files.h"

namespace droplet {
namespace {

// A dialog whose template puts it at (0, 0) is centred on the work area of its screen, as the
// dialog framework the program was designed on does.
void CentreOnScreen(HWND dialog) {
  RECT window{};
  GetWindowRect(dialog, &window);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT& area = monitor.rcWork;
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  const int x = area.left + ((area.right - area.left) - width) / 2;
  const int y = area.top + ((area.bottom - area.top) - height) / 2;
  SetWindowPos(dialog, nullptr, x > area.left ? x : area.left, y > area.top ? y : area.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The stand-ins for the window's files, and the system's double-click time.
DialogOptions WithAliases(DialogOptions options, std::shared_ptr<PathAliases> aliases) {
  options.aliases = std::move(aliases);
  options.doubleClickTime = std::chrono::milliseconds(GetDoubleClickTime());
  return options;
}

}  // namespace

MainDialog::MainDialog(HINSTANCE instance, DialogOptions options, PathAliasOptions aliasOptions)
    : DialogWindow(instance, IDD_MAIN_DIALOG),
      m_hIcon(LoadIconA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME))),
      aliases_(std::make_shared<PathAliasesWin32>(std::move(aliasOptions))),
      tools_(options.tools),
      codePage_(options.codePage),
      dlg_(view_, WithAliases(std::move(options), aliases_)) {
  view_.UseAliases(aliases_);
}

void MainDialog::SetStartupPath(const std::wstring& path) { SetStartupPaths({path}); }

void MainDialog::SetStartupPaths(const std::vector<std::wstring>& paths) {
  startupFiles_.clear();
  std::vector<std::string> forCore;
  for (const std::wstring& path : paths) {
    PathAliasesWin32::Alias alias = aliases_->ForPath(path);
    startupFiles_.push_back(std::move(alias.hold));
    forCore.push_back(std::move(alias.path));
  }
  dlg_.SetStartupPaths(forCore);
}

void MainDialog::AcceptHandovers(std::function<void()> created) {
  acceptHandovers_ = true;
  created_ = std::move(created);
}

MainDialog::~MainDialog() {
  End(IDCANCEL);  // a modeless window still open (tests)
  view_.Detach();
}

bool MainDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      result = TRUE;  // the focus goes to the first control with a tab stop
      return true;
    case WM_PAINT:
      PaintDialog(Handle(), m_hIcon, view_.App());
      return true;
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<INT_PTR>(m_hIcon);
      return true;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return true;
    case WM_COPYDATA:
      result = OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
      return true;
    case kTakeHandedFilesMessage:
      TakeNextHandedFiles();
      return true;
    case WM_ENABLE:
      // A message box or question over this window has closed: what was handed over meanwhile comes in.
      if (wParam && !handed_.empty()) PostMessageW(Handle(), kTakeHandedFilesMessage, 0, 0);
      return false;
    case WM_COMMAND:
      return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != IDM_WIRELESS) return false;
      OpenWireless();
      return true;
    case WM_CONTEXTMENU: {
      const DeviceBoxChoice choice =
          ShowDeviceBoxMenu(Handle(), GetDlgItem(Handle(), IDC_DEVICES), reinterpret_cast<HWND>(wParam), lParam);
      if (choice == DeviceBoxChoice::Wireless) OpenWireless();
      return choice != DeviceBoxChoice::NotOurs;
    }
    case WM_CLOSE:
      if (dlg_.ConfirmClose()) End(IDCANCEL);
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;  // a session that ends is never held up by a question
      return true;
    case WM_ENDSESSION:
      if (wParam) End(IDCANCEL);
      return true;
    case kRunWindowTasksMessage:
      view_.Tasks()->RunPending();
      return true;
    case kShowDeviceLabelMessage:
      view_.ShowSelectedLabel();
      return true;
    case kOpenFilesMessage:
      dlg_.OnOpenFiles();
      return true;
    case kPathEnteredMessage:
      dlg_.OnPathEntered();
      return true;
    case kPathLeftMessage:
      dlg_.OnPathBoxLeft();
      return true;
    case kPathDoubleClickMessage:
      result = dlg_.OnPathBoxDoubleClicked() ? TRUE : FALSE;
      return true;
    case WM_DESTROY:
      openFilesKey_.reset();
      view_.Detach();
      return false;
    default:
      if (acceptHandovers_ && message == HandoverQueryMessage()) {
        result = static_cast<INT_PTR>(kWideHandoverMagic);
        return true;
      }
      return false;
  }
}

void MainDialog::OnInitDialog() {
  HWND dialog = Handle();
  if (created_) created_();
  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  CentreOnScreen(dialog);
  view_.Attach(dialog);
  SetEditCue(GetDlgItem(dialog, IDC_APK_PATH), WideFromAnsi(kPathCue));
  WatchPathBox(GetDlgItem(dialog, IDC_APK_PATH), dialog);
  openFilesKey_.emplace(dialog);
  AddWirelessSystemMenuEntry(dialog);
  RouteDeviceBoxContextMenu(GetDlgItem(dialog, IDC_DEVICES), dialog);
  dlg_.OnInitDialog();
  startupFiles_.clear();  // the path box or the inspections hold them now
}

void MainDialog::OnDropFiles(HDROP drop) {
  const DropHandle files(drop);
  if (files.FileCount() == 0) return;
  std::vector<std::wstring> paths;
  for (unsigned i = 0; i < files.FileCount(); ++i) paths.push_back(files.FilePath(i));
  TakeFiles(paths);
}

void MainDialog::TakeFiles(const std::vector<std::wstring>& paths) {
  // Each stand-in is held until the path box holds it.
  std::vector<PathAliasesWin32::Alias> aliases;
  std::vector<std::string> forCore;
  for (const std::wstring& path : paths) {
    aliases.push_back(aliases_->ForPath(path));
    forCore.push_back(aliases.back().path);
  }
  dlg_.OnDropFiles(forCore);
}

bool MainDialog::OnCopyData(const COPYDATASTRUCT* data) {
  if (data == nullptr) return false;
  const WideHandoverReading reading = ReadWideHandover(data->dwData, data->lpData, data->cbData);
  if (reading.fault != HandoverFault::None) return false;
  ComeForward();
  if (reading.paths.empty()) return true;
  std::vector<std::wstring> paths;
  for (const std::u16string& path : reading.paths) paths.emplace_back(path.begin(), path.end());
  handed_.push_back(std::move(paths));
  PostMessageW(Handle(), kTakeHandedFilesMessage, 0, 0);
  return true;
}

void MainDialog::TakeNextHandedFiles() {
  // A message box or question open on this window (which disables it) is answered before anything
  // else changes, as no drop can reach the window then; WM_ENABLE brings the files in after it. One
  // drop at a time: the next waits until the first one's handler has ended.
  if (handed_.empty() || !IsWindowEnabled(Handle()) || takingHanded_) return;
  const std::vector<std::wstring> paths = std::move(handed_.front());
  handed_.pop_front();
  takingHanded_ = true;
  TakeFiles(paths);
  takingHanded_ = false;
  if (!handed_.empty()) PostMessageW(Handle(), kTakeHandedFilesMessage, 0, 0);
}

void MainDialog::ComeForward() {
  HWND dialog = Handle();
  if (IsIconic(dialog)) ShowWindow(dialog, SW_RESTORE);
  // The question open on it, where there is one, else the window itself.
  SetForegroundWindow(GetLastActivePopup(dialog));
}

void MainDialog::OpenWireless() {
  WirelessDialogWin32 wireless(Instance(), tools_, codePage_, DefaultWirelessFlowHooks());
  wireless.DoModal(Handle());
}

bool MainDialog::OnCommand(WORD id, WORD code) {
  switch (id) {
    case IDOK:
      return true;  // Enter in a box that does not take it; Enter on a button presses that button
    case IDCANCEL:  // Escape
      if (dlg_.ConfirmClose()) End(IDCANCEL);
      return true;
    case IDC_APK_PATH:
      if (code == EN_CHANGE) view_.PathBoxChanged();
      return false;
    case IDC_DEVICES:
      // The box shows the chosen item whole after this; its shortened label comes after that.
      if (code == CBN_SELCHANGE) PostMessageA(Handle(), kShowDeviceLabelMessage, 0, 0);
      return false;
    case IDC_INSTALL:
    case IDC_UNINSTALL:
    case IDC_ASSOCIATE:
      if (code != BN_CLICKED) return false;
      if (id == IDC_INSTALL) dlg_.OnInstallClicked();
      if (id == IDC_UNINSTALL) dlg_.OnUninstallClicked();
      if (id == IDC_ASSOCIATE) dlg_.OnAssociateClicked();
      return true;
    case IDC_CANCEL_INSTALL:
      if (code != BN_CLICKED) return false;
      EnableWindow(GetDlgItem(Handle(), IDC_CANCEL_INSTALL), FALSE);  // taken: the install ends, or says why it cannot
      dlg_.OnCancelClicked();
      return true;
    default:
      return false;
  }
}

}  // namespace droplet
