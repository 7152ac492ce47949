#include "message_boxes.h"

#include <QAbstractButton>
#include <QApplication>

namespace droplet::test {

MessageBoxes::MessageBoxes() {
  connect(&timer_, &QTimer::timeout, this, &MessageBoxes::DismissOpenBox);
  timer_.start(10);
}

void MessageBoxes::DismissOpenBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  shown_.append(ShownMessage{box->windowTitle(), box->text(), box->icon()});
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    ok->click();
  } else {
    box->reject();
  }
}

}  // namespace droplet::test
