#include "ui/dialog_sink.h"

namespace droplet {

void DialogSink::SetCaption(const std::string& text) {
  tasks_->Call([view = view_, text] { view->SetCaption(text); });
}

void DialogSink::SetLog(const std::string& text) {
  tasks_->Call([view = view_, text] { view->SetItemText(IDC_LOG, text); });
}

void DialogSink::ShowError(const std::string& text) {
  tasks_->Call([view = view_, text] { view->ShowMessage(text, MessageIcon::Exclamation); });
}

}  // namespace droplet
