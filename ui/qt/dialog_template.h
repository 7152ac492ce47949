#pragma once
// The main dialog's template for the Qt window: the same controls, texts, positions (in dialog
// units) and tab order as the Windows dialog resource in res/droplet.rc.
#include <span>

#include "res/resource.h"

namespace droplet {

// Anchor: never shown; its top-left corner is where the decoration is painted from.
enum class ControlKind { PushButton, PathEdit, LogEdit, DeviceCombo, Label, Anchor };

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

// In template order, which is also the tab order.
std::span<const ControlTemplate> DialogControls();
const ControlTemplate& AnchorControl();

}  // namespace droplet
