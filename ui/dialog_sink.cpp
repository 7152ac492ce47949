#include "ui/dialog_sink.h"

#include "operations/apk_path.h"
#include "operations/file_probe.h"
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

std::string DialogSink::PartText(const std::string& text) const {
  const std::string notes = standIns_ ? standIns_->Notes() : std::string();
  return LogBoxText(Shown(text) + (notes.empty() ? "" : "\n\n" + notes), codePage_, SaveOutputToTempFile);
}

void DialogSink::SetLog(const std::string& text) {
  std::string shown = PartText(text);  // off the window's thread
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(shown);
  }
  tasks_->Call([this] { ShowLogNow(); });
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
  std::string shown = LogBoxText(Shown(head), codePage_, SaveOutputToTempFile);  // a line: nothing is saved
  std::lock_guard lock(mutex_);
  waiting_.clear();  // at once with the new part: the head moves from one to the other
  for (const std::string& line : waiting) waiting_.push_back(Shown(line));
  FinishLatest();
  latest_ = std::move(shown);
  running_ = true;
}

void DialogSink::EndPart() {
  std::lock_guard lock(mutex_);
  running_ = false;
}

void DialogSink::AddPart(const std::string& text) {
  std::string shown = PartText(text);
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
  tasks_->Call([this] { ShowLogNow(); });
}

void DialogSink::SetWaiting(const std::vector<std::string>& lines) {
  std::lock_guard lock(mutex_);
  waiting_.clear();
  for (const std::string& line : lines) waiting_.push_back(Shown(line));
}

std::vector<int> DialogSink::LogTextWidths(const std::vector<std::string>& texts) {
  std::vector<std::string> shown;
  for (const std::string& text : texts) shown.push_back(Shown(text));
  std::vector<int> widths;
  const bool measured = tasks_->Call([view = view_, &shown, &widths] {
    for (const std::string& text : shown) widths.push_back(view->LogTextWidth(text));
  });
  return measured ? widths : std::vector<int>{};
}

void DialogSink::ShowLog() { tasks_->Call([this] { ShowLogNow(); }); }

void DialogSink::ShowLogNow() const {
  const LogBox box = LogBoxNow();
  view_->SetLogText(box.text, box.newestPart);
}

DialogSink::LogBox DialogSink::LogBoxNow() const {
  std::lock_guard lock(mutex_);
  // A request that waits shows as the head of its part will (the same text once it runs).
  std::size_t size = latest_.size();
  for (const std::string& line : waiting_) size += line.size() + kRuleBytes;
  // The oldest parts go once the whole would pass the box's bound; the latest part always stays.
  std::size_t first = done_.size();
  while (first > 0 && size + done_[first - 1].size() + kRuleBytes <= kLogBoxBytes) size += done_[--first].size() + kRuleBytes;
  std::string text;
  std::optional<std::size_t> newest;
  const auto add = [&text](const std::string& part) {
    if (part.empty()) return;
    text += text.empty() ? part : "\n\n" + std::string(kLogRule) + "\n" + part;
  };
  if (doneTrimmed_ || first > 0) text = kEarlierPartsGoneText;
  for (std::size_t i = first; i < done_.size(); ++i) {
    add(done_[i]);
    if (!done_[i].empty()) newest = text.size() - done_[i].size();
  }
  if (!latest_.empty()) {
    add(latest_);
    newest = text.size() - latest_.size();
  }
  for (const std::string& line : waiting_) add(line);
  if (!notice_.empty()) {
    if (newest) *newest += notice_.size() + 2;
    text = text.empty() ? notice_ : notice_ + "\n\n" + text;
  }
  if (text.empty()) return LogBox{std::string(kLogPlaceholder), 0};
  return LogBox{std::move(text), newest.value_or(0)};
}

std::string DialogSink::Shown(const std::string& text) const { return standIns_ ? standIns_->ForWindow(text) : text; }

void DialogSink::SetLogNotice(const std::string& notice) {
  std::lock_guard lock(mutex_);
  notice_ = notice;
}

bool DialogSink::HasLogNotice() const {
  std::lock_guard lock(mutex_);
  return !notice_.empty();
}

void DialogSink::ShowError(const std::string& text) {
  tasks_->Call([view = view_, text = Shown(text)] { view->ShowMessage(text, MessageIcon::Exclamation); });
}

bool DialogSink::AskYesNo(const std::string& text, bool defaultYes) {
  bool yes = false;
  tasks_->Call([view = view_, text = Shown(text), defaultYes, &yes] { yes = view->AskYesNo(text, defaultYes); });
  return yes;
}

void DialogSink::ShowApp(const std::string& apkPath, const std::optional<InspectedApp>& app) {
  tasks_->Call([view = view_, file = Shown(apkPath), app] {
    // A path box that names another file by now has already put the robot back.
    const std::string box = NormalizePathText(view->PathText());
    if (box.find('\n') == std::string::npos && !box.empty() && AbsolutePath(box) == file) view->ShowApp(app);
  });
}

void DialogSink::SetProgress(const InstallProgress& progress) {
  {
    std::lock_guard lock(*progressMutex_);
    // Within a phase the newer value takes the place of one that waits; a new phase waits behind
    // it, so that the window shows each phase's last value (all sent before "设备正在安装…").
    if (!progress_->empty() && progress_->back().phase == progress.phase) {
      progress_->back() = progress;
      return;  // the task posted for it shows this value
    }
    progress_->push_back(progress);
  }
  // One task for each value that waits: each shows the oldest.
  const bool posted = tasks_->Post([view = view_, mutex = progressMutex_, pending = progress_] {
    InstallProgress shown;
    {
      std::lock_guard lock(*mutex);
      if (pending->empty()) return;
      shown = pending->front();
      pending->pop_front();
    }
    view->ShowProgress(shown);
  });
  if (!posted) {
    // The window has gone with the tasks that waited: nothing will show these values.
    std::lock_guard lock(*progressMutex_);
    progress_->clear();
  }
}

}  // namespace droplet
