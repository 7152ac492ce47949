#pragma once
// Records the message boxes that a window shows and dismisses each as a user would: OK, or for a
// question the scripted answer (without one, its default button).
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <initializer_list>

namespace droplet::test {

struct ShownMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  bool defaultYes = false;  // a question whose default button is Yes
  int width = 0;
  QStringList buttons;  // their texts, as shown
  QImage iconImage;     // a picture of its own in place of the standard icon; null for none
};

class MessageBoxes : public QObject {
 public:
  MessageBoxes();
  const QList<ShownMessage>& Shown() const { return shown_; }
  // Answers for the next questions, in turn: true for Yes.
  void Answer(std::initializer_list<bool> answers) { answers_.insert(answers_.end(), answers); }

 private:
  void DismissOpenBox();
  QTimer timer_;
  QList<ShownMessage> shown_;
  std::deque<bool> answers_;
};

}  // namespace droplet::test
