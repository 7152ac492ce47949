#pragma once
// Shows what operations report in the dialog, through the window's task queue: the worker waits
// until the window has taken each text, and nothing reaches a window that has gone.
#include <memory>
#include <string>

#include "operations/operation_sink.h"
#include "ui/dialog_view.h"

namespace droplet {

class DialogSink : public OperationSink {
 public:
  explicit DialogSink(IDialogView& view) : view_(&view), tasks_(view.Tasks()) {}
  void SetCaption(const std::string& text) override;
  void SetLog(const std::string& text) override;
  void ShowError(const std::string& text) override;

 private:
  IDialogView* view_;  // used only by tasks, which run only while the window exists
  std::shared_ptr<WindowTasks> tasks_;
};

}  // namespace droplet
