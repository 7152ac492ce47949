#include "ui/qt/message_box_qt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace droplet {

int MinimumBoxWidth(const QString& title) {
  // Title fonts are often larger than the dialog font; the frame's buttons and icon need about
  // 160 pixels on the common window managers.
  return 2 * QFontMetrics(QApplication::font()).horizontalAdvance(title) + 160;
}

int RunMessageBox(QMessageBox& box) {
  // QMessageBox fixes its own size from its layout's minimum width when it shows, so the room is
  // asked for through the layout.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(MinimumBoxWidth(box.windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box.exec();
}

}  // namespace droplet
