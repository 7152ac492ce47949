/*
 * Keeps one process-wide atomic count that the owners raise and lower, and pairs BeginPaint with
 * EndPaint.
 */
#include "ui/win32/paint_objects_win32.h"

#include <atomic>

namespace droplet {
namespace {
std::atomic<int> live{0};
}  // namespace

int LivePaintObjects() { return live.load(); }

namespace paint_objects_detail {
void CountTaken() { ++live; }
void CountReleased() { --live; }
}  // namespace paint_objects_detail

PaintScope::PaintScope(HWND window) : window_(window) {
  if (BeginPaint(window_, &paint_)) paint_objects_detail::CountTaken();
}

PaintScope::~PaintScope() {
  // paint_ starts zeroed, so a null hdc means BeginPaint gave no context and nothing was counted.
  if (!paint_.hdc) return;
  EndPaint(window_, &paint_);
  paint_objects_detail::CountReleased();
}

}  // namespace droplet
