#pragma once
// The inspected app's icon as the decoration paints it, made once with GDI+ from the APK's PNGs.
#include "apk/apk_facts.h"
#include "ui/win32/paint_objects_win32.h"

namespace droplet {

// A bitmap `side` pixels square: a plain icon scaled to fit, an adaptive one's layers (its
// background colour below them) cut to the launcher's mask. Empty when a PNG it needs is refused
// (IsDrawableIconPng) or cannot be decoded and drawn.
GdipImage AppIconBitmap(const ApkIcon& icon, int side);

}  // namespace droplet
