#include "ui/dialog_sink.h"

#include "ui/dialog_texts.h"
#include "ui/log_box_text.h"
#include "ui/saved_output.h"

namespace droplet {
namespace {

constexpr std::size_t kKeptParts = 256;
constexpr std::size_t kRuleBytes = 64;  // a rule and the line breaks around it, at most

}  // namespace

void DialogSink::SetCaption(const std::string& text) {
  tasks_->Call([view = view_, text] { view->SetCaption(text); });
}

void DialogSink::SetLog(const std::string& text) {
  std::string shown = LogBoxText(text, codePage_, SaveOutputToTempFile);  // off the window's thread
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(shown);
  }
  tasks_->Call([this] { Show(); });
}

void DialogSink::FinishLatest() {
  if (latest_.empty()) return;
  done_.push_back(std::move(latest_));
  latest_.clear();
  // Far more than the box shows at once.
  if (done_.size() > kKeptParts) {
    done_.pop_front();
    doneTrimmed_ = true;
  }
}

void DialogSink::BeginPart(const std::string& head, const std::vector<std::string>& waiting) {
  std::string shown = LogBoxText(head, codePage_, SaveOutputToTempFile);  // a line: nothing is saved
  std::lock_guard lock(mutex_);
  waiting_ = waiting;  // at once with the new part: the head moves from one to the other
  FinishLatest();
  latest_ = std::move(shown);
  running_ = true;
}

void DialogSink::EndPart() {
  std::lock_guard lock(mutex_);
  running_ = false;
}

void DialogSink::AddPart(const std::string& text) {
  std::string shown = LogBoxText(text, codePage_, SaveOutputToTempFile);
  {
    std::lock_guard lock(mutex_);
    if (running_) {
      done_.push_back(std::move(shown));  // above the running operation's part
      if (done_.size() > kKeptParts) {
        done_.pop_front();
        doneTrimmed_ = true;
      }
    } else {
      FinishLatest();
      latest_ = std::move(shown);
    }
  }
  tasks_->Call([this] { Show(); });
}

void DialogSink::SetWaiting(const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  waiting_ = lines;
}

void DialogSink::ShowLog() { tasks_->Call([this] { Show(); }); }

void DialogSink::Show() { view_->SetLogText(LogBoxTextNow()); }

std::string DialogSink::LogBoxTextNow() const {
  std::lock_guard lock(mutex_);
  // A request that waits shows as the head of its part will (the same text once it runs).
  std::size_t size = latest_.size();
  for (const std::string& line : waiting_) size += line.size() + kRuleBytes;
  // The oldest parts go once the whole would pass the box's bound; the latest part always stays.
  std::size_t first = done_.size();
  while (first > 0 && size + done_[first - 1].size() + kRuleBytes <= kLogBoxBytes) size += done_[--first].size() + kRuleBytes;
  std::string text;
  const auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    text += text.empty() ? part : "\n\n" + std::string(kLogRule) + "\n" + part;
  };
  if (doneTrimmed_ || first > 0) text = kEarlierPartsGoneText;
  for (std::size_t i = first; i < done_.size(); ++i) add(done_[i]);
  add(latest_);
  for (const std::string& line : waiting_) add(line);
  if (!notice_.empty()) text = text.empty() ? notice_ : notice_ + "\n\n" + text;
  return text.empty() ? std::string(kLogPlaceholder) : text;
}

void DialogSink::SetLogNotice(const std::string& notice) {
  std::lock_guard lock(mutex_);
  notice_ = notice;
}

bool DialogSink::HasLogNotice() const {
  std::lock_guard lock(mutex_);
  return !notice_.empty();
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
