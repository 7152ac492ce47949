#include "ui/win32/dialog_view_win32.h"

#include <algorithm>
#include <utility>

#include <commctrl.h>

#include "ui/decoration_layout.h"
#include "ui/device_box.h"
#include "ui/elided_label.h"
#include "ui/progress_layout.h"
#include "ui/win32/app_icon_win32.h"
#include "ui/win32/edit_line_breaks.h"
#include "ui/win32/open_file_dialog_win32.h"
#include "ui/win32/window_dc_win32.h"
#include "tools/path_text.h"
#include "tools/string_rules.h"
#include "tools/wide_text_win32.h"

namespace droplet {
namespace {

// A longer class name is cut to 15 characters and still differs from "Edit"; the comparison
// ignores case, as window class names do.
bool IsMultiLineEdit(HWND control) {
  char className[16] = {};
  GetClassNameA(control, className, sizeof className);
  return lstrcmpiA(className, "Edit") == 0 && (GetWindowLongA(control, GWL_STYLE) & ES_MULTILINE) != 0;
}

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);  // may count more than there is, never less
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // Cuts the terminator and any overcount: a length of 10 with 8 characters copied leaves 8.
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

bool NamesAFile(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file a path box text names (the rule of tools/path_text.h).
std::wstring PathInText(std::wstring_view text) { return droplet::PathInText<wchar_t>(text, NamesAFile); }

std::string ComboItemText(HWND box, WPARAM item) {
  const LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, item, 0);
  if (length == CB_ERR) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT got = SendMessageA(box, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == CB_ERR ? 0 : static_cast<std::size_t>(got));
  return text;
}

// A window's device context with the window's font selected, both given back at the end.
class FontDc {
 public:
  explicit FontDc(HWND window) : dc_(window) {
    if (dc_.Get()) previous_ = SelectObject(dc_.Get(), reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  }
  // Runs before dc_ is destroyed, so the old font is back while the context is still valid.
  ~FontDc() {
    if (dc_.Get()) SelectObject(dc_.Get(), previous_);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
  HDC Get() const { return dc_.Get(); }

 private:
  WindowDc dc_;
  HGDIOBJ previous_ = nullptr;
};

// Wide enough for the longest label in the box's font, never narrower than the box itself.
int DroppedWidth(HWND box, const std::vector<std::string>& labels) {
  RECT frame{};
  GetWindowRect(box, &frame);
  int width = frame.right - frame.left;
  const FontDc dc(box);
  if (!dc.Get()) return width;
  // Room for the list's own frame, a scroll bar and a margin.
  const int extra = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) + 8;
  // With a 200 pixel box, an extra of 29 and labels 150 and 230 wide, the result is 259; a label
  // that cannot be measured is passed over.
  for (const std::string& label : labels) {
    SIZE size{};
    if (GetTextExtentPoint32A(dc.Get(), label.c_str(), static_cast<int>(label.size()), &size)) {
      width = std::max<int>(width, size.cx + extra);
    }
  }
  return width;
}

}  // namespace

// The callback shares ownership of the atomic handle and captures no pointer to this object, so a
// worker can still call it after the view is destroyed.
DialogViewWin32::DialogViewWin32()
    : wakeTarget_(std::make_shared<std::atomic<HWND>>(nullptr)),
      tasks_(std::make_shared<WindowTasks>([target = wakeTarget_] {
        // Before the window exists, or once it has gone, there is nobody to wake: Attach wakes
        // it for what came before, and Detach drops what comes after.
        if (HWND dialog = target->load()) PostMessageA(dialog, kRunWindowTasksMessage, 0, 0);
      })) {}

DialogViewWin32::~DialogViewWin32() {
  Detach();
}

void DialogViewWin32::Attach(HWND dialog) {
  dialog_ = dialog;
  // Stored before the post: a task queued earlier is covered by that message, one queued later
  // finds the handle and posts its own.
  wakeTarget_->store(dialog);
  PostMessageA(dialog, kRunWindowTasksMessage, 0, 0);
}

void DialogViewWin32::Detach() {
  wakeTarget_->store(nullptr);
  tasks_->Close();
  if (deviceTip_ && IsWindow(deviceTip_)) DestroyWindow(deviceTip_);  // an owned window may have gone first
  deviceTip_ = nullptr;
  dialog_ = nullptr;
}

std::wstring DialogViewWin32::ForWindow(const std::string& text) const {
  return aliases_ ? aliases_->ForWindow(text) : WideFromAnsi(text);
}

std::string DialogViewWin32::PathForCore(const std::wstring& text) {
  if (std::optional<std::string> narrow = AnsiFromWide(text)) return *narrow;
  if (!aliases_) return AnsiFromWideLossy(text);
  // Held until the new holds are taken: a copy that the box still names is kept, not made again.
  const std::vector<std::shared_ptr<const void>> previous = std::exchange(pathBoxFiles_, {});
  const std::wstring whole = PathInText(text);
  if (NamesAFile(whole) || whole.find(L'\n') == std::wstring::npos) return AliasForCore(whole);
  // Several paths, one per line: each gets its stand-in.
  std::string paths;
  for (const std::wstring_view line : LinesOf(std::wstring_view(whole))) {
    const std::wstring path = PathInText(std::wstring(line));
    if (!path.empty()) paths += (paths.empty() ? "" : "\n") + AliasForCore(path);
  }
  return paths;
}

std::string DialogViewWin32::AliasForCore(const std::wstring& path) {
  PathAliasesWin32::Alias alias = aliases_->ForPath(path);
  pathBoxFiles_.push_back(std::move(alias.hold));
  return alias.path;
}

std::string DialogViewWin32::PathText() { return PathForCore(WindowText(GetDlgItem(dialog_, IDC_APK_PATH))); }

void DialogViewWin32::SetPathText(const std::string& text) {
  if (aliases_) HoldPathBoxFiles(text);
  SetEditText(IDC_APK_PATH, text);
  PathBoxChanged();  // a multi-line box does not tell of a text set by WM_SETTEXT
}

void DialogViewWin32::HoldPathBoxFiles(const std::string& text) {
  pathBoxFiles_.clear();
  for (const std::string_view line : LinesOf(std::string_view(text))) pathBoxFiles_.push_back(aliases_->Hold(std::string(line)));
}

std::string DialogViewWin32::LogText() { return AnsiFromWideLossy(WindowText(GetDlgItem(dialog_, IDC_LOG))); }

void DialogViewWin32::ShowApp(const std::optional<InspectedApp>& app) {
  app_.icon = app ? AppIconBitmap(app->icon, kAppIconSide) : GdipImage();
  app_.label = app && app_.icon ? ForWindow(app->label) : std::wstring();
  appPathText_ = WindowText(GetDlgItem(dialog_, IDC_APK_PATH));
  RepaintDecoration();
}

void DialogViewWin32::PathBoxChanged() {
  if (!app_.icon || WindowText(GetDlgItem(dialog_, IDC_APK_PATH)) == appPathText_) return;
  ShowApp(std::nullopt);
}

void DialogViewWin32::RepaintDecoration() {
  HWND anchor = GetDlgItem(dialog_, IDC_ANCHOR);
  if (!anchor) return;
  RECT corner{};
  GetWindowRect(anchor, &corner);
  MapWindowPoints(HWND_DESKTOP, dialog_, reinterpret_cast<POINT*>(&corner), 2);
  const PixelRect area = DecorationArea({corner.left, corner.top});
  const RECT rect{area.x, area.y, area.x + area.width, area.y + area.height};
  InvalidateRect(dialog_, &rect, TRUE);
}

void DialogViewWin32::SetLogText(const std::string& text, std::size_t newestPart) {
  SetEditText(IDC_LOG, text);
  HWND log = GetDlgItem(dialog_, IDC_LOG);
  if (!log) return;
  // Where the part begins in the box's own text: the length of what precedes it, converted alike.
  const std::wstring before = ForWindow(ToEditLineBreaks(text.substr(0, std::min(newestPart, text.size()))));
  const LRESULT line = SendMessageW(log, EM_LINEFROMCHAR, before.size(), 0);
  // No further than where the last line is at the bottom: a text that fits stays as it is.
  RECT area{};
  SendMessageW(log, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  TEXTMETRICW metrics{};
  const FontDc dc(log);
  const LONG lineHeight = dc.Get() && GetTextMetricsW(dc.Get(), &metrics) ? std::max<LONG>(metrics.tmHeight, 1) : 1;
  const LRESULT visible = std::max<LRESULT>((area.bottom - area.top) / lineHeight, 1);
  const LRESULT lastTop = std::max<LRESULT>(SendMessageW(log, EM_GETLINECOUNT, 0, 0) - visible, 0);
  const LRESULT first = SendMessageW(log, EM_GETFIRSTVISIBLELINE, 0, 0);
  SendMessageW(log, EM_LINESCROLL, 0, std::min(line, lastTop) - first);
}

int DialogViewWin32::LogTextWidth(const std::string& text) {
  const FontDc dc(GetDlgItem(dialog_, IDC_LOG));
  const std::wstring shown = ForWindow(text);
  SIZE size{};
  return dc.Get() && GetTextExtentPoint32W(dc.Get(), shown.c_str(), static_cast<int>(shown.size()), &size) ? size.cx : 0;
}

void DialogViewWin32::SetEditText(int id, const std::string& text) {
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return;
  SetWindowTextW(control, ForWindow(IsMultiLineEdit(control) ? ToEditLineBreaks(text) : text).c_str());
}

void DialogViewWin32::CreateProgressControls() {
  const HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
  const auto make = [&](const wchar_t* windowClass, const wchar_t* text, DWORD style, const UnitRect& at, int id) {
    RECT place{at.x, at.y, at.x + at.width, at.y + at.height};
    MapDialogRect(dialog_, &place);
    HWND control = CreateWindowExW(0, windowClass, text, WS_CHILD | WS_CLIPSIBLINGS | style, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, dialog_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!control) return;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  };
  // The log paints around what lies over it.
  if (HWND log = GetDlgItem(dialog_, IDC_LOG)) {
    SetWindowLongPtrW(log, GWL_STYLE, GetWindowLongPtrW(log, GWL_STYLE) | WS_CLIPSIBLINGS);
  }
  // The panel first, so that the three made after it lie over it.
  make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kProgressTextRect, IDC_PROGRESS_PANEL);
  make(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kProgressTextRect, IDC_PROGRESS_TEXT);
  make(PROGRESS_CLASSW, L"", 0, kProgressBarRect, IDC_PROGRESS_BAR);
  make(L"BUTTON", ForWindow(kCancelButton).c_str(), WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT, kCancelButtonRect,
       IDC_CANCEL_INSTALL);
  SendDlgItemMessageW(dialog_, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, kProgressRange);
  PlaceProgressPanel();
}

void DialogViewWin32::PlaceProgressPanel() {
  HWND log = GetDlgItem(dialog_, IDC_LOG);
  HWND panel = GetDlgItem(dialog_, IDC_PROGRESS_PANEL);
  if (!log || !panel) return;
  RECT text{kProgressTextRect.x, kProgressTextRect.y, 0, 0};
  MapDialogRect(dialog_, &text);
  RECT area{};  // the log's text area: its client rectangle has neither its frame nor its scroll bar
  GetClientRect(log, &area);
  MapWindowPoints(log, dialog_, reinterpret_cast<POINT*>(&area), 2);
  SetWindowPos(panel, nullptr, area.left, text.top, area.right - area.left, area.bottom - text.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogViewWin32::ShowProgress(const InstallProgress& progress) {
  if (!dialog_) return;
  if (!GetDlgItem(dialog_, IDC_PROGRESS_BAR)) CreateProgressControls();
  const bool running = progress.phase != InstallProgress::Phase::Idle;
  HWND bar = GetDlgItem(dialog_, IDC_PROGRESS_BAR);
  HWND cancel = GetDlgItem(dialog_, IDC_CANCEL_INSTALL);
  const bool marquee = progress.phase == InstallProgress::Phase::Installing;
  const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  if (((style & PBS_MARQUEE) != 0) != marquee) {
    SetWindowLongPtrW(bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
  }
  SendMessageW(bar, PBM_SETMARQUEE, marquee ? TRUE : FALSE, 0);
  if (!marquee) SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progress.permille), 0);
  SetDlgItemTextW(dialog_, IDC_PROGRESS_TEXT, ForWindow(ProgressText(progress)).c_str());
  if (!running) EnableWindow(cancel, TRUE);
  for (const int id : {IDC_PROGRESS_PANEL, IDC_PROGRESS_TEXT, IDC_PROGRESS_BAR, IDC_CANCEL_INSTALL}) {
    ShowWindow(GetDlgItem(dialog_, id), running ? SW_SHOWNA : SW_HIDE);
  }
  taskbar_.Show(dialog_, progress);
}

void DialogViewWin32::SetCaption(const std::string& text) {
  if (dialog_) SetWindowTextW(dialog_, ForWindow(text).c_str());
}

void DialogViewWin32::ShowDevices(const std::vector<std::string>& labels, int selected) {
  HWND box = GetDlgItem(dialog_, IDC_DEVICES);
  if (!box) return;
  const bool hadSelection = SelectedDevice() >= 0;
  std::vector<std::string> shown;
  for (int i = 0; i < DeviceCount(); ++i) shown.push_back(ComboItemText(box, static_cast<WPARAM>(i)));
  for (const std::size_t i : ItemsToSet(shown, labels)) {
    const auto item = static_cast<WPARAM>(i);
    if (i < shown.size()) SendMessageA(box, CB_DELETESTRING, item, 0);
    SendMessageA(box, CB_INSERTSTRING, item, reinterpret_cast<LPARAM>(labels[i].c_str()));
  }
  for (std::size_t i = shown.size(); i > labels.size(); --i) SendMessageA(box, CB_DELETESTRING, i - 1, 0);
  const SelectionEdit edit = SelectionEditFor(selected, labels.size(), hadSelection);
  if (edit != SelectionEdit::Keep) {
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(edit == SelectionEdit::Select ? selected : -1), 0);
    ShowSelectedLabel();
  }
  SendMessageA(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(DroppedWidth(box, labels)), 0);
}

void DialogViewWin32::ShowSelectedLabel() {
  HWND box = GetDlgItem(dialog_, IDC_DEVICES);
  COMBOBOXINFO parts{sizeof parts};
  if (!box || !GetComboBoxInfo(box, &parts)) return;
  const int item = SelectedDevice();
  const std::string label = item >= 0 ? ComboItemText(box, static_cast<WPARAM>(item)) : std::string();
  if (!deviceTip_ && item >= 0) {
    deviceTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_, nullptr,
                                 nullptr, nullptr);
    for (HWND part : {box, parts.hwndItem}) {
      TTTOOLINFOA tool{sizeof tool};
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = dialog_;
      tool.uId = reinterpret_cast<UINT_PTR>(part);
      tool.lpszText = const_cast<char*>("");
      SendMessageA(deviceTip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  if (deviceTip_) {
    for (HWND part : {box, parts.hwndItem}) {
      TTTOOLINFOA tool{sizeof tool};
      tool.hwnd = dialog_;
      tool.uId = reinterpret_cast<UINT_PTR>(part);
      tool.lpszText = const_cast<char*>(label.c_str());
      SendMessageA(deviceTip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  if (item < 0 || !parts.hwndItem) return;
  RECT field{};
  GetClientRect(parts.hwndItem, &field);
  const LRESULT margins = SendMessageA(parts.hwndItem, EM_GETMARGINS, 0, 0);
  const int room = field.right - field.left - LOWORD(margins) - HIWORD(margins) - 2;
  const FontDc dc(parts.hwndItem);
  const auto width = [&dc](const std::string& text) {
    SIZE size{};
    return dc.Get() && GetTextExtentPoint32A(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size) ? size.cx : 0;
  };
  const std::string shown = ElidedInMiddle(label, room, width, SystemCodePage());
  // The box's own text: its field shows it, and its selection stays.
  if (shown != label) SetWindowTextA(box, shown.c_str());
}

int DialogViewWin32::DeviceCount() {
  const LRESULT count = SendDlgItemMessageA(dialog_, IDC_DEVICES, CB_GETCOUNT, 0, 0);
  return count == CB_ERR ? 0 : static_cast<int>(count);
}

int DialogViewWin32::SelectedDevice() {
  const LRESULT index = SendDlgItemMessageA(dialog_, IDC_DEVICES, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

ChosenFiles DialogViewWin32::ChooseFiles() {
  const OpenFileAnswer answer = AskForAppFiles(dialog_);
  ChosenFiles chosen;
  if (answer.tooMany) chosen.problem = kTooManyFilesChosenText;
  if (answer.error != 0) chosen.problem = FileDialogFailedText(answer.error);
  for (const std::wstring& path : answer.paths) {
    // As a drop's: a name the code page cannot hold reaches the core as its stand-in.
    PathAliasesWin32::Alias alias = aliases_ ? aliases_->ForPath(path) : PathAliasesWin32::Alias{AnsiFromWideLossy(path), nullptr};
    chosen.paths.push_back(std::move(alias.path));
    chosen.keep.push_back(std::move(alias.hold));
  }
  return chosen;
}

void DialogViewWin32::ShowMessage(const std::string& text, MessageIcon icon) {
  const UINT style = MB_OK | (icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
  MessageBoxW(dialog_, ForWindow(text).c_str(), WideFromAnsi(kApplicationName).c_str(), style);
}

bool DialogViewWin32::AskYesNo(const std::string& text, bool defaultYes) {
  const UINT style = MB_YESNO | MB_ICONQUESTION | (defaultYes ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
  // A box that could not be shown returns 0 and so counts as no.
  return MessageBoxW(dialog_, ForWindow(text).c_str(), WideFromAnsi(kApplicationName).c_str(), style) == IDYES;
}

}  // namespace droplet
