#pragma once
// The main dialog as a Qt window: the controls of the dialog template, the decoration, file drops,
// and the view that CDropletDlg works on. Worker threads reach it only through its task queue.
#include <QDialog>
#include <QPointer>
#include <deque>
#include <map>
#include <memory>

#include "ui/droplet_dlg.h"
#include "ui/qt/decoration_qt.h"
#include "ui/qt/dialog_units.h"
#include "ui/qt/gui_thread_wake.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace droplet {

class WirelessDialog;

class DropletWindow final : public QDialog, public IDialogView {
  Q_OBJECT

 public:
  explicit DropletWindow(DialogOptions options, QWidget* parent = nullptr);
  // Closes the task queue first, so that no worker reaches the window again, then CDropletDlg drops
  // the operations that still wait.
  ~DropletWindow() override;

  CDropletDlg& Logic() { return *dlg_; }
  // The control with a template id; nullptr for an id the template does not have.
  QWidget* Control(int id) const;
  DialogBaseUnits BaseUnits() const { return units_; }
  // Where the picture and the caption are placed from, in client coordinates.
  QPoint Anchor() const;
  const Decoration& DecorationParts() const { return decoration_; }
  // The desktop session ends (log-off, shutdown): from now on the window closes without asking.
  void SessionEnding() { sessionEnding_ = true; }
  // The "无线连接" dialog beside the window (the one already open, where there is one).
  WirelessDialog* OpenWireless();

  // Files that a second start of the program handed over (none: it only asked for the window): the
  // window comes forward and takes them as a drop, once no message box or question is open.
  void TakeHandedFiles(std::vector<std::string> paths);

  // Escape and the close box: closes when CDropletDlg allows it.
  void reject() override;

  // IDialogView
  std::string PathText() override;
  void SetPathText(const std::string& text) override;
  std::string LogText() override;
  void SetLogText(const std::string& text, std::size_t newestPart) override;
  int LogTextWidth(const std::string& text) override;
  void SetCaption(const std::string& text) override;
  void ShowDevices(const std::vector<std::string>& labels, int selected) override;
  int DeviceCount() override;
  void SelectDevice(int index);  // as the user would pick it
  int SelectedDevice() override;
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, bool defaultYes) override;
  // With the shown app's icon, where there is one.
  bool AskUninstall(const std::string& text) override;
  ChosenFiles ChooseFiles() override;
  void ShowProgress(const InstallProgress& progress) override;
  void ShowApp(const std::optional<InspectedApp>& app) override;
  std::shared_ptr<WindowTasks> Tasks() override { return tasks_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  // The selected device's label in the device box's field, shortened in the middle where it is wider
  // than the field; the whole label in the box's tooltip (and in its list).
  void ShowSelectedLabel();
  QString FieldLabel(const QString& label) const;
  void CreateProgressControls();
  void ComeForward();
  // The first of the handed files' lists as a drop, when nothing modal is open; the next one after it.
  void TakeNextHandedFiles();
  // The path box's keys, focus and double click (see eventFilter); true when the event is taken.
  bool PathBoxEvent(QObject* watched, QEvent* event);

  DialogBaseUnits units_;
  std::map<int, QWidget*> controls_;
  QPlainTextEdit* path_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
  QComboBox* devices_ = nullptr;
  QWidget* progressPanel_ = nullptr;  // under the three (ui/progress_layout.h)
  QLabel* progressText_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  Decoration decoration_;
  QString appPathText_;  // the path box's text when the app was shown: another puts the robot back
  std::optional<ApkIcon> appIcon_;  // the shown app's, for the uninstall question
  bool sessionEnding_ = false;
  std::shared_ptr<ToolRunner> tools_;
  QPointer<WirelessDialog> wireless_;
  std::deque<std::vector<std::string>> handed_;  // handed over while a message box or question was open
  bool takingHanded_ = false;

  GuiThreadWake wake_;
  std::shared_ptr<WindowTasks> tasks_;
  std::unique_ptr<CDropletDlg> dlg_;
};

}  // namespace droplet
