#pragma once
// Where the "无线连接…" dialog is opened from in the main window: the device box's context menu and
// the window's own context menu (a right click on its background, the system menu's place on
// Linux, whose title bar belongs to the window manager). The layout keeps every control as it is.
#include <QString>
#include <functional>

class QComboBox;
class QMenu;
class QWidget;

namespace droplet {

inline const QString kWirelessEntry = QStringLiteral("无线连接…");

void AddWirelessEntries(QWidget* window, QComboBox* devices, std::function<void()> open);

// The device box's field menu: the field's own entries, then the entry. The caller owns it.
QMenu* DeviceBoxMenu(QComboBox* devices, const std::function<void()>& open);
// The window's menu: the entry alone. The caller owns it.
QMenu* WindowMenu(QWidget* window, const std::function<void()>& open);

}  // namespace droplet
