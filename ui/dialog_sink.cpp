#include "ui/dialog_sink.h"

#include "ui/log_box_text.h"
#include "ui/saved_output.h"

namespace droplet {

void DialogSink::SetCaption(const std::string& text) {
  tasks_->Call([view = view_, text] { view->SetCaption(text); });
}

void DialogSink::SetLog(const std::string& text) {
  tasks_->Call([view = view_, shown = LogBoxTextFor(text)] { view->SetLogText(shown); });
}

std::string DialogSink::LogBoxTextFor(const std::string& text) const {
  const std::string notes = standIns_ ? standIns_->Notes() : std::string();
  return LogBoxText(WithNotice(Shown(text) + (notes.empty() ? "" : "\n\n" + notes)), codePage_, SaveOutputToTempFile);
}

std::string DialogSink::Shown(const std::string& text) const { return standIns_ ? standIns_->ForWindow(text) : text; }

void DialogSink::SetLogNotice(const std::string& notice) {
  std::lock_guard lock(mutex_);
  notice_ = notice;
}

std::string DialogSink::WithNotice(const std::string& text) const {
  std::lock_guard lock(mutex_);
  return notice_.empty() || text == notice_ ? text : text + "\n\n" + notice_;
}

void DialogSink::ShowError(const std::string& text) {
  tasks_->Call([view = view_, text = Shown(text)] { view->ShowMessage(text, MessageIcon::Exclamation); });
}

bool DialogSink::AskYesNo(const std::string& text, bool defaultYes) {
  bool yes = false;
  tasks_->Call([view = view_, text = Shown(text), defaultYes, &yes] { yes = view->AskYesNo(text, defaultYes); });
  return yes;
}

void DialogSink::SetProgress(const InstallProgress& progress) {
  bool waiting = false;
  {
    std::lock_guard lock(*progressMutex_);
    waiting = progress_->has_value();
    *progress_ = progress;
  }
  if (waiting) return;  // the task already posted shows this value
  tasks_->Post([view = view_, mutex = progressMutex_, pending = progress_] {
    std::optional<InstallProgress> shown;
    {
      std::lock_guard lock(*mutex);
      shown.swap(*pending);
    }
    if (shown) view->ShowProgress(*shown);
  });
}

}  // namespace droplet
