/*
 * Builds the context menus that lead to the wireless dialog and hooks them to the window and the
 * device box. Each right click makes a fresh menu, which calls `open` when its entry is chosen.
 */
#include "ui/qt/wireless_entry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace droplet {

QMenu* DeviceBoxMenu(QComboBox* devices, const std::function<void()>& open) {
  QMenu* menu = devices->lineEdit() ? devices->lineEdit()->createStandardContextMenu() : new QMenu(devices);
  menu->addSeparator();
  menu->addAction(kWirelessEntry, menu, open);
  return menu;
}

QMenu* WindowMenu(QWidget* window, const std::function<void()>& open) {
  auto* menu = new QMenu(window);
  menu->addAction(kWirelessEntry, menu, open);
  return menu;
}

void AddWirelessEntries(QWidget* window, QComboBox* devices, std::function<void()> open) {
  const auto show = [](QMenu* menu, const QPoint& at) {
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  };
  // A box that is not editable has no line edit and gets no menu of its own here.
  if (QLineEdit* field = devices->lineEdit()) {
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(field, &QWidget::customContextMenuRequested, field, [=](const QPoint& at) {
      show(DeviceBoxMenu(devices, open), field->mapToGlobal(at));
    });
  }
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(window, &QWidget::customContextMenuRequested, window, [=](const QPoint& at) {
    show(WindowMenu(window, open), window->mapToGlobal(at));
  });
}

}  // namespace droplet
