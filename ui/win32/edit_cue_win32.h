#pragma once
// A grey hint in an empty edit box that is never part of its text. EM_SETCUEBANNER gives one only to
// a one-line box; the path box has several lines, so the hint is painted here.
#include <windows.h>

#include <string>

namespace droplet {

// Shows `cue` in the box while its text is empty, from now until the box is destroyed.
bool SetEditCue(HWND edit, std::wstring cue);

}  // namespace droplet
