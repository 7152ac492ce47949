#pragma once
// What the dialog's logic needs of its window, one named operation each: the path box, the log
// box, the caption, the device combo box and message boxes. The Win32 dialog, the Qt window and the tests' recording view implement it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "operations/operation_sink.h"
#include "res/resource.h"
#include "tools/code_page.h"
#include "tools/display_width.h"
#include "ui/dialog_texts.h"
#include "ui/window_tasks.h"

namespace droplet {

enum class MessageIcon { None, Exclamation };

// What the system's open-file dialog gave: the chosen files as the core takes paths, with what keeps
// the window's stand-ins for them in place while this lives. Nothing chosen when it was cancelled;
// `problem` says why there was no answer when the dialog could not give one.
struct ChosenFiles {
  std::vector<std::string> paths;
  std::vector<std::shared_ptr<const void>> keep;
  std::string problem;
};

// The window's thread only, but for Tasks().
class IDialogView {
 public:
  virtual ~IDialogView() = default;
  // The path box's text, as the core takes a path.
  virtual std::string PathText() = 0;
  virtual void SetPathText(const std::string& text) = 0;
  // The log box's text. `newestPart`: the byte offset in `text` where its newest part begins; the
  // box scrolls so that this line is its first visible one, as far as the text reaches below it.
  virtual std::string LogText() = 0;
  virtual void SetLogText(const std::string& text, std::size_t newestPart) = 0;
  // How wide `text` shows in the log box's font, in pixels; without a font (tests), the columns a
  // fixed-width font gives it.
  virtual int LogTextWidth(const std::string& text) { return DisplayColumns(text, SystemCodePage()); }
  virtual void SetCaption(const std::string& text) = 0;
  // The device box: its items become `labels`, in order (an item that already reads so is left as it
  // is), the drop-down is wide enough for the longest, and item `selected` is selected (-1: none).
  virtual void ShowDevices(const std::vector<std::string>& labels, int selected) = 0;
  virtual int DeviceCount() = 0;
  virtual int SelectedDevice() = 0;  // -1 when none is selected
  // A modal message box with an OK button, captioned kApplicationName; returns once dismissed.
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
  // A modal Yes/No question with the question icon, captioned kApplicationName; true for Yes.
  // `defaultYes` picks the button that Enter presses.
  virtual bool AskYesNo(const std::string& text, bool defaultYes) = 0;
  // The question before an uninstall of the one file the path box names, No by default: where the
  // window shows that file's app (ShowApp), its icon may stand in place of the question mark.
  virtual bool AskUninstall(const std::string& text) { return AskYesNo(text, false); }

  // The system's open-file dialog over the window, for APKs and bundles (several files allowed);
  // returns once it is closed.
  virtual ChosenFiles ChooseFiles() = 0;

  // The installs' progress: a bar with its text and a "取消" button over the lower part of the log
  // while they run (ProgressText); gone at Phase::Idle.
  virtual void ShowProgress(const InstallProgress& progress) = 0;

  // The inspected app's icon and label in place of the robot and its caption, for as long as the
  // path box reads as it does now: an edit of the box puts the robot back. Nothing: the robot.
  virtual void ShowApp(const std::optional<InspectedApp>& app) = 0;

  // The window thread's task queue; workers reach the window only through it.
  virtual std::shared_ptr<WindowTasks> Tasks() = 0;
};

}  // namespace droplet
