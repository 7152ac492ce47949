#pragma once
// Where the progress of an install shows, in dialog units: over the lower part of the log box
// (2, 30, 307 × 90), so that no control of the dialog template moves, and left of its vertical scroll
// bar (about 10 units wide), which stays whole and usable; shown only while work runs.
// The controls are made by each window at run time, not by the template.
namespace droplet {

struct UnitRect {
  int x, y, width, height;
};

inline constexpr UnitRect kProgressTextRect{4, 94, 243, 9};   // "正在发送：45%（…）"
inline constexpr UnitRect kProgressBarRect{4, 105, 243, 11};  // the bar
inline constexpr UnitRect kCancelButtonRect{251, 103, 42, 14};  // "取消"
// The plain panel under the three has no rectangle here: it covers the log's text area (left of its
// scroll bar) from kProgressTextRect's top down, so that no line of the log shows between them.

inline constexpr int kProgressRange = 1000;  // the bar counts in thousandths of the whole

}  // namespace droplet
