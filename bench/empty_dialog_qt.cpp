// The floor of Droplet's start-up on Linux: an empty Qt dialog, from the same Qt, of about the
// same size, shown the same way.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Droplet"));
  dialog.resize(550, 280);
  return dialog.exec();
}
