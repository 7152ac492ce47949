#include "ui/win32/path_box_win32.h"

#include <commctrl.h>

#include "ui/win32/dialog_messages_win32.h"

namespace droplet {
namespace {

constexpr UINT_PTR kPathBoxSubclassId = 0x50415448;  // one subclass of this kind per box

struct PathBox {
  HWND dialog;
  bool enterTaken = false;  // the character of an Enter that the dialog took is still to come
};

bool ShiftCtrlOrAltDown() {
  return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

LRESULT CALLBACK PathBoxProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto* box = reinterpret_cast<PathBox*>(data);
  switch (message) {
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, PathBoxProcedure, kPathBoxSubclassId);
      delete box;
      break;
    case WM_KEYDOWN:
      box->enterTaken = false;
      if (wParam != VK_RETURN || ShiftCtrlOrAltDown()) break;
      box->enterTaken = true;  // set first: a message box may open, and its loop takes the character
      SendMessageW(box->dialog, kPathEnteredMessage, 0, 0);
      return 0;
    case WM_CHAR:
      if (wParam != L'\r' || !box->enterTaken) break;
      box->enterTaken = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      if (SendMessageW(box->dialog, kPathDoubleClickMessage, 0, 0)) return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
      // Only a move within the dialog: not to another window, a message box or the open-file dialog.
      const HWND next = reinterpret_cast<HWND>(wParam);
      if (next && IsChild(box->dialog, next)) PostMessageW(box->dialog, kPathLeftMessage, 0, 0);
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

bool WatchPathBox(HWND edit, HWND dialog) {
  auto* owned = new PathBox{dialog};  // deleted with the box (WM_NCDESTROY)
  if (!edit || !SetWindowSubclass(edit, PathBoxProcedure, kPathBoxSubclassId, reinterpret_cast<DWORD_PTR>(owned))) {
    delete owned;
    return false;
  }
  return true;
}

}  // namespace droplet
