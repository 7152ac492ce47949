/*
 * Polls every 10 ms for a visible modal message box, which works because such a box runs an event
 * loop while its opener waits. It is recorded before it is dismissed, so that its state is read
 * while it is still open.
 */
#include "message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace droplet::test {

MessageBoxes::MessageBoxes() {
  connect(&timer_, &QTimer::timeout, this, &MessageBoxes::DismissOpenBox);
  timer_.start(10);
}

void MessageBoxes::DismissOpenBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  QAbstractButton* yes = box->button(QMessageBox::Yes);
  const bool defaultYes = yes && box->defaultButton() == yes;
  QStringList buttons;
  for (QAbstractButton* button : box->buttons()) buttons << button->text();
  const QImage iconImage = box->icon() == QMessageBox::NoIcon ? box->iconPixmap().toImage() : QImage();
  shown_.append(ShownMessage{box->windowTitle(), box->text(), box->icon(), defaultYes, box->width(), buttons, iconImage});
  if (yes) {
    // The default button stands unless an answer is queued. Only boxes with a Yes button use up an
    // answer.
    bool answer = defaultYes;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    box->button(answer ? QMessageBox::Yes : QMessageBox::No)->click();
  } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    ok->click();
  } else {
    box->reject();
  }
}

}  // namespace droplet::test
