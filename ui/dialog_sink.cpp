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
  {
    std::lock_guard lock(mutex_);
    latest_ = text;
  }
  return LogBoxText(WithNotice(text), codePage_, SaveOutputToTempFile);
}

std::string DialogSink::LatestLog() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

void DialogSink::SetLogNotice(const std::string& notice) {
  std::lock_guard lock(mutex_);
  notice_ = notice;
}

bool DialogSink::HasLogNotice() const {
  std::lock_guard lock(mutex_);
  return !notice_.empty();
}

std::string DialogSink::WithNotice(const std::string& text) const {
  std::lock_guard lock(mutex_);
  if (notice_.empty() || text == notice_) return text;
  return text.empty() ? notice_ : notice_ + "\n\n" + text;
}

void DialogSink::ShowError(const std::string& text) {
  tasks_->Call([view = view_, text] { view->ShowMessage(text, MessageIcon::Exclamation); });
}

bool DialogSink::AskYesNo(const std::string& text, bool defaultYes) {
  bool yes = false;
  tasks_->Call([view = view_, text, defaultYes, &yes] { yes = view->AskYesNo(text, defaultYes); });
  return yes;
}

}  // namespace droplet
