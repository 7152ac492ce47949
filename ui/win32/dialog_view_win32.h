#pragma once
// The dialog's view on a Win32 dialog window: control texts, caption, the device combo box and
// message boxes, on the window's thread; and the task queue through which workers reach it. The
// window's texts are UTF-16: the core's texts are shown with every stand-in path replaced by the
// real name, and the path box's text reaches the core as a stand-in where the code page needs one.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog_view.h"
#include "ui/win32/decoration_win32.h"
#include "ui/win32/dialog_messages_win32.h"
#include "ui/win32/path_aliases_win32.h"
#include "ui/win32/taskbar_progress_win32.h"

namespace droplet {

class DialogViewWin32 final : public IDialogView {
 public:
  // On the window's thread; the task queue exists from here on, the window once attached.
  DialogViewWin32();
  ~DialogViewWin32() override;
  DialogViewWin32(const DialogViewWin32&) = delete;
  DialogViewWin32& operator=(const DialogViewWin32&) = delete;

  // The dialog has been created (WM_INITDIALOG): from now on tasks wake it.
  void Attach(HWND dialog);
  // The dialog goes (WM_DESTROY): queued tasks are dropped, later ones refused.
  void Detach();
  // The stand-ins for this window's paths; before the window is created.
  void UseAliases(std::shared_ptr<PathAliasesWin32> aliases) { aliases_ = std::move(aliases); }

  std::string PathText() override;
  void SetPathText(const std::string& text) override;
  std::string LogText() override;
  void SetLogText(const std::string& text, std::size_t newestPart) override;
  int LogTextWidth(const std::string& text) override;
  void SetCaption(const std::string& text) override;
  void ShowDevices(const std::vector<std::string>& labels, int selected) override;
  int DeviceCount() override;
  int SelectedDevice() override;
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  bool AskYesNo(const std::string& text, bool defaultYes) override;
  ChosenFiles ChooseFiles() override;
  void ShowProgress(const InstallProgress& progress) override;
  void ShowApp(const std::optional<InspectedApp>& app) override;
  std::shared_ptr<WindowTasks> Tasks() override { return tasks_; }

  // The path box's text has changed: the robot again unless it reads as when the app was shown.
  void PathBoxChanged();
  // What the decoration paints in place of the robot.
  const AppDecoration& App() const { return app_; }

  // The selected device's label in the device box's field, shortened in the middle where it is
  // wider than the field; the whole label in the box's tooltip (and in its list).
  void ShowSelectedLabel();
  // The device box's tooltip; nullptr until a device was selected.
  HWND DeviceTip() const { return deviceTip_; }

 private:
  std::wstring ForWindow(const std::string& text) const;
  // An edit box's text, its line breaks as a multi-line box takes them.
  void SetEditText(int id, const std::string& text);
  // The path box's text for the core: as it is when the code page holds it, else a stand-in for
  // the file it names.
  std::string PathForCore(const std::wstring& text);
  // The stand-in of one path, held while the path box names it.
  std::string AliasForCore(const std::wstring& path);
  void HoldPathBoxFiles(const std::string& text);
  // The progress text, bar and cancel button, made hidden the first time progress comes.
  void CreateProgressControls();
  // Over the log's text area from the progress text's top down (ui/progress_layout.h).
  void PlaceProgressPanel();

  // The decoration's part of the dialog painted again.
  void RepaintDecoration();

  HWND dialog_ = nullptr;
  AppDecoration app_;
  std::wstring appPathText_;  // the path box's text when the app was shown
  HWND deviceTip_ = nullptr;  // the device box's tooltip: made with the first selection, destroyed with the dialog
  TaskbarProgressWin32 taskbar_;
  std::shared_ptr<PathAliasesWin32> aliases_;
  std::vector<std::shared_ptr<const void>> pathBoxFiles_;  // keep the stand-ins of the files the path box names
  // Read by the wake callback on worker threads, which may outlive this object.
  std::shared_ptr<std::atomic<HWND>> wakeTarget_;
  std::shared_ptr<WindowTasks> tasks_;
};

}  // namespace droplet
