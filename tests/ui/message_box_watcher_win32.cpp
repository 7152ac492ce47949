#include "tests/ui/message_box_watcher_win32.h"

#include <dlgs.h>

#include "res/resource.h"

namespace droplet::test {
namespace {

using namespace std::chrono_literals;

struct Search {
  DWORD processId;
  std::vector<HWND> boxes;
};

std::string TextOf(HWND window) {
  char text[4096] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::wstring WideTextOf(HWND window) {
  wchar_t text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return text;
}

bool IsClass(HWND window, const char* name) {
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  return lstrcmpiA(className, name) == 0;
}

// A message box is a dialog (#32770) with an OK or a Yes button, and with no device combo box (unlike
// Droplet's main dialog) and no file name box (unlike the system's open-file dialog).
BOOL CALLBACK CollectBox(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search.processId && IsWindowVisible(window) && IsClass(window, "#32770") &&
      (GetDlgItem(window, IDOK) || GetDlgItem(window, IDYES)) && !GetDlgItem(window, IDC_DEVICES) &&
      !GetDlgItem(window, cmb13) && !GetDlgItem(window, edt1)) {
    search.boxes.push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK ReadStatics(HWND child, LPARAM param) {
  auto& box = *reinterpret_cast<SeenMessageBox*>(param);
  if (!IsClass(child, "Static")) return TRUE;
  if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    if (IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0)) box.hasIcon = true;
  } else {
    const std::string text = TextOf(child);
    if (!text.empty()) box.text += box.text.empty() ? text : "\n" + text;
    const std::wstring wide = WideTextOf(child);
    if (!wide.empty()) box.wideText += box.wideText.empty() ? wide : L"\n" + wide;
  }
  return TRUE;
}

// Whether Enter would press this button: the one drawn as the default. (A dialog answers DM_GETDEFID
// with IDOK even when it has no such button, as Wine's message boxes do.)
bool IsDefaultButton(HWND button) {
  return button && (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher(DWORD processId) : processId_(processId), thread_([this] { Watch(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
  stop_ = true;
  thread_.join();
}

std::vector<SeenMessageBox> MessageBoxWatcher::Seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

void MessageBoxWatcher::Answer(std::initializer_list<bool> answers) {
  std::lock_guard lock(mutex_);
  answers_.insert(answers_.end(), answers);
}

void MessageBoxWatcher::Watch() {
  while (!stop_) {
    // A window's handle is not given to another while it exists (nor, in practice, soon after).
    std::erase_if(answered_, [](HWND box) { return !IsWindow(box); });
    Search search{processId_, {}};
    EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.boxes) {
      if (!answered_.insert(box).second) continue;  // answered already, on its way out
      SeenMessageBox seen;
      seen.caption = TextOf(box);
      EnumChildWindows(box, ReadStatics, reinterpret_cast<LPARAM>(&seen));
      HWND owner = GetWindow(box, GW_OWNER);
      seen.ownerVisible = owner && IsWindowVisible(owner);
      seen.question = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
      seen.defaultYes = seen.question && IsDefaultButton(GetDlgItem(box, IDYES));
      {
        std::lock_guard lock(mutex_);
        seen_.push_back(seen);
      }
      Dismiss(box, NextButton(seen));
    }
    std::this_thread::sleep_for(20ms);
  }
}

int MessageBoxWatcher::NextButton(const SeenMessageBox& box) {
  if (!box.question) return IDOK;
  std::lock_guard lock(mutex_);
  bool yes = box.defaultYes;
  if (!answers_.empty()) {
    yes = answers_.front();
    answers_.pop_front();
  }
  return yes ? IDYES : IDNO;
}

void MessageBoxWatcher::Dismiss(HWND box, int button) {
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
}

}  // namespace droplet::test
