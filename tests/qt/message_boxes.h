#pragma once
// Records the message boxes that a window shows and dismisses each with OK, as a user would.
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

namespace droplet::test {

struct ShownMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon;
};

class MessageBoxes : public QObject {
 public:
  MessageBoxes();
  const QList<ShownMessage>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  void DismissOpenBox();
  QTimer timer_;
  QList<ShownMessage> shown_;
};

}  // namespace droplet::test
