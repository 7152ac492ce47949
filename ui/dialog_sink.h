#pragma once
// Shows what operations report in the dialog, through the window's task queue: the worker waits
// until the window has taken each text, and nothing reaches a window that has gone. The log gets
// the bounded text of LogBoxText, made here, off the window's thread.
#include <memory>
#include <mutex>
#include <string>

#include "operations/operation_sink.h"
#include "tools/code_page.h"
#include "ui/dialog_view.h"

namespace droplet {

class DialogSink : public OperationSink {
 public:
  DialogSink(IDialogView& view, CodePage codePage) : view_(&view), tasks_(view.Tasks()), codePage_(codePage) {}
  void SetCaption(const std::string& text) override;
  void SetLog(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text, bool defaultYes) override;

  // A notice that heads every log text from now on (a tool missing since start-up); empty: none.
  void SetLogNotice(const std::string& notice);
  bool HasLogNotice() const;
  // `text` with the notice above it.
  std::string WithNotice(const std::string& text) const;
  // What the log box is given for `text`: with the notice, bounded (LogBoxText). The text is kept
  // as the log's latest.
  std::string LogBoxTextFor(const std::string& text) const;
  // The latest text given to LogBoxTextFor, without the notice.
  std::string LatestLog() const;

 private:
  IDialogView* view_;  // used only by tasks, which run only while the window exists
  std::shared_ptr<WindowTasks> tasks_;
  mutable std::mutex mutex_;
  std::string notice_;
  mutable std::string latest_;
  CodePage codePage_;
};

}  // namespace droplet
