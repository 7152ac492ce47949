#pragma once
// The main dialog's template for the Qt window: the same controls, texts, positions (in dialog
// units) and tab order as the Windows dialog resource in res/droplet.rc.
#include <span>

#include "res/resource.h"

namespace droplet {

enum class ControlKind { PushButton, PathEdit, LogEdit, DeviceCombo, Label };

struct ControlTemplate {
  int id;  // -1 for the labels
  ControlKind kind;
  const char* text;
  int x, y, width, height;
};

inline constexpr int kDialogWidthDlu = 311;
inline constexpr int kDialogHeightDlu = 146;
inline constexpr int kDialogFontPoints = 9;
inline constexpr const char* kDialogCaption = "请将APK文件拖放于此窗口";
// The decoration's anchor point (the top-left corner of the IDC_ANCHOR control on Windows).
inline constexpr int kAnchorXDlu = 250;
inline constexpr int kAnchorYDlu = 30;

// In template order, which is also the tab order.
std::span<const ControlTemplate> DialogControls();

}  // namespace droplet
