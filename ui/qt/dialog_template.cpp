/*
 * Holds the dialog's controls as one constant table in dialog units, handed out whole as a span
 * or, for the painting anchor alone, by its last entry.
 */
#include "ui/qt/dialog_template.h"

#include <iterator>

namespace droplet {
namespace {

constexpr ControlTemplate kControls[] = {
    {IDC_INSTALL, ControlKind::PushButton, "安装", 265, 127, 40, 14},
    {IDC_APK_PATH, ControlKind::PathEdit, "", 2, 3, 252, 25},
    {IDC_DEVICES, ControlKind::DeviceCombo, "", 39, 128, 79, 23},
    {-1, ControlKind::Label, "安卓设备:", 3, 130, 31, 8},
    {IDC_LOG, ControlKind::LogEdit, "", 2, 30, 307, 90},
    {IDC_UNINSTALL, ControlKind::PushButton, "卸载", 221, 127, 40, 14},
    {IDC_ASSOCIATE, ControlKind::PushButton, "关联文件", 177, 127, 40, 14},
    {-1, ControlKind::Label, "droplet.test \n\nv1.0", 258, 3, 48, 24},
    {IDC_ANCHOR, ControlKind::Anchor, "", 136, 110, 0, 0},
};

}  // namespace

std::span<const ControlTemplate> DialogControls() { return kControls; }

// Picks the anchor by position, not by id, so its entry must stay last in kControls; a new control
// goes before it.
const ControlTemplate& AnchorControl() { return kControls[std::size(kControls) - 1]; }

}  // namespace droplet
