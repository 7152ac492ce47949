#pragma once
// Shows what operations report in the dialog, through the window's task queue: the worker waits
// until the window has taken each text, and nothing reaches a window that has gone. The log gets
// the bounded text of LogBoxText, made here, off the window's thread.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "operations/operation_sink.h"
#include "tools/code_page.h"
#include "ui/content_stand_ins.h"
#include "ui/dialog_view.h"

namespace droplet {

class DialogSink : public OperationSink {
 public:
  // `standIns`: the stand-ins whose real names the window shows in their place; none in tests.
  DialogSink(IDialogView& view, CodePage codePage, std::shared_ptr<const ContentStandIns> standIns = nullptr)
      : view_(&view), tasks_(view.Tasks()), codePage_(codePage), standIns_(std::move(standIns)) {}
  void SetCaption(const std::string& text) override;
  void SetLog(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text, bool defaultYes) override;
  // Posted, never waited for: a value that comes while one waits to be shown takes its place.
  void SetProgress(const InstallProgress& progress) override;

  // A notice that stays below every log text from now on (a tool missing since start-up).
  void SetLogNotice(const std::string& notice);
  // `text` with the notice below it.
  std::string WithNotice(const std::string& text) const;
  // What the log box is given for `text`: the real names in place of the stand-ins, the notes on
  // the files taken by their content and the notice below it, bounded (LogBoxText).
  std::string LogBoxTextFor(const std::string& text) const;
  // `text` with the real names in place of the stand-ins.
  std::string Shown(const std::string& text) const;

 private:
  IDialogView* view_;  // used only by tasks, which run only while the window exists
  std::shared_ptr<WindowTasks> tasks_;
  mutable std::mutex mutex_;
  std::string notice_;
  std::shared_ptr<std::mutex> progressMutex_ = std::make_shared<std::mutex>();
  std::shared_ptr<std::optional<InstallProgress>> progress_ = std::make_shared<std::optional<InstallProgress>>();
  CodePage codePage_;
  std::shared_ptr<const ContentStandIns> standIns_;
};

}  // namespace droplet
