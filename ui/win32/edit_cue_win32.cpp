#include "ui/win32/edit_cue_win32.h"

#include <commctrl.h>

#include "ui/win32/window_dc_win32.h"

namespace droplet {
namespace {

constexpr UINT_PTR kCueSubclassId = 0x43554531;  // one subclass of this kind per box

bool IsEmpty(HWND edit) { return GetWindowTextLengthW(edit) == 0; }

// The messages after which the box may have become empty or stopped being so. (Asking for the
// length on every message would ask again from within that very question.)
bool MayChangeText(UINT message) {
  switch (message) {
    case WM_SETTEXT:
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case EM_REPLACESEL:
    case EM_UNDO:
      return true;
    default:
      return false;
  }
}

void PaintCue(HWND edit, const std::wstring& cue) {
  const WindowDc dc(edit);
  if (!dc.Get()) return;
  RECT area{};
  SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0));
  const HGDIOBJ previousFont = font ? SelectObject(dc.Get(), font) : nullptr;
  SetTextColor(dc.Get(), GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc.Get(), TRANSPARENT);
  DrawTextW(dc.Get(), cue.c_str(), static_cast<int>(cue.size()), &area, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
  if (previousFont) SelectObject(dc.Get(), previousFont);
}

LRESULT CALLBACK CueProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* cue = reinterpret_cast<std::wstring*>(data);
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(edit, CueProcedure, kCueSubclassId);
    delete cue;
    return DefSubclassProc(edit, message, wParam, lParam);
  }
  if (message != WM_PAINT && !MayChangeText(message)) return DefSubclassProc(edit, message, wParam, lParam);
  const bool wasEmpty = IsEmpty(edit);
  const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
  if (message == WM_PAINT) {
    if (wasEmpty) PaintCue(edit, *cue);
  } else if (IsEmpty(edit) != wasEmpty) {
    InvalidateRect(edit, nullptr, TRUE);  // the cue comes or goes as a whole
  }
  return result;
}

}  // namespace

bool SetEditCue(HWND edit, std::wstring cue) {
  auto* owned = new std::wstring(std::move(cue));  // deleted with the box (WM_NCDESTROY)
  if (!SetWindowSubclass(edit, CueProcedure, kCueSubclassId, reinterpret_cast<DWORD_PTR>(owned))) {
    delete owned;
    return false;
  }
  InvalidateRect(edit, nullptr, TRUE);
  return true;
}

}  // namespace droplet
