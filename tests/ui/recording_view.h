#pragma once
// A dialog view for tests: records what the dialog shows and answers message boxes at once. As a
// window's, its task queue runs its tasks on the thread that made it (the test's): in that thread's
// waits (WaitUntil, Settled), so a worker that hands over a task waits until the test waits.
#include <chrono>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"
#include "ui/dialog_view.h"
#include "ui/droplet_dlg.h"

namespace droplet::test {

class RecordingView : public IDialogView {
 public:
  RecordingView()
      : tasks_(std::make_shared<WindowTasks>(&WaitPump::Wake)), pump_([tasks = tasks_] { tasks->RunPending(); }) {}
  ~RecordingView() override { Close(); }
  // As a window closes its queue when it goes, before its dialog: the tasks that wait are dropped
  // and the workers waiting for them let go, so that the dialog's end can join its worker.
  void Close() { tasks_->Close(); }

  std::string PathText() override { return Text(IDC_APK_PATH); }
  void SetPathText(const std::string& text) override {
    std::lock_guard lock(mutex_);
    texts_[IDC_APK_PATH] = text;
  }
  std::string LogText() override { return Text(IDC_LOG); }
  void SetLogText(const std::string& text, std::size_t newestPart) override {
    std::lock_guard lock(mutex_);
    texts_[IDC_LOG] = text;
    logs_.push_back(text);
    newestParts_.push_back(newestPart);
  }
  void SetCaption(const std::string& text) override {
    std::lock_guard lock(mutex_);
    captions_.push_back(text);
  }
  void ShowDevices(const std::vector<std::string>& labels, int selected) override {
    std::lock_guard lock(mutex_);
    devices_ = labels;
    selected_ = selected;
  }
  int DeviceCount() override {
    std::lock_guard lock(mutex_);
    return static_cast<int>(devices_.size());
  }
  // As the user would pick it; the field then shows the chosen item's label, as a drop-down
  // combo box does.
  void SelectDevice(int index) {
    std::lock_guard lock(mutex_);
    selected_ = index;
    if (index >= 0 && static_cast<std::size_t>(index) < devices_.size()) texts_[IDC_DEVICES] = devices_[index];
  }
  int SelectedDevice() override {
    std::lock_guard lock(mutex_);
    return selected_;
  }
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(text);
    icons_.push_back(icon);
  }
  // The scripted answers are used in turn; without one, the standing answer, else the default
  // button.
  bool AskYesNo(const std::string& text, bool defaultYes) override {
    std::lock_guard lock(mutex_);
    questions_.push_back(Question{text, defaultYes});
    if (answers_.empty()) return standingAnswer_.value_or(defaultYes);
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
  }
  // The open-file dialog: gives the answer set by ChooseNext (none: cancelled).
  ChosenFiles ChooseFiles() override {
    std::lock_guard lock(mutex_);
    ++fileDialogs_;
    ChosenFiles chosen = std::move(chosen_);
    chosen_ = {};
    return chosen;
  }
  void ChooseNext(ChosenFiles chosen) {
    std::lock_guard lock(mutex_);
    chosen_ = std::move(chosen);
  }
  int FileDialogs() const { return Locked(fileDialogs_); }
  void ShowProgress(const InstallProgress& progress) override {
    std::lock_guard lock(mutex_);
    progress_.push_back(progress);
  }
  void ShowApp(const std::optional<InspectedApp>& app) override {
    std::lock_guard lock(mutex_);
    apps_.push_back(app);
  }
  std::shared_ptr<WindowTasks> Tasks() override { return tasks_; }

  struct Question {
    std::string text;
    bool defaultYes;
  };
  void Answer(std::initializer_list<bool> answers) {
    std::lock_guard lock(mutex_);
    answers_.insert(answers_.end(), answers);
  }
  void AlwaysAnswer(bool yes) {
    std::lock_guard lock(mutex_);
    standingAnswer_ = yes;
  }
  std::vector<Question> Questions() const { return Locked(questions_); }

  std::vector<std::string> Captions() const { return Locked(captions_); }
  std::vector<std::string> Logs() const { return Locked(logs_); }
  // Where each log text's newest part began, as SetLogText was told.
  std::vector<std::size_t> NewestParts() const { return Locked(newestParts_); }
  std::vector<std::string> Devices() const { return Locked(devices_); }
  std::vector<std::string> Messages() const { return Locked(messages_); }
  std::vector<MessageIcon> Icons() const { return Locked(icons_); }
  std::vector<InstallProgress> Progress() const { return Locked(progress_); }
  // What each ShowApp was given, in order.
  std::vector<std::optional<InspectedApp>> Apps() const { return Locked(apps_); }
  // The log's latest part: what follows its last rule (the whole log when it has one part).
  std::string LatestLog() const {
    const std::string log = Text(IDC_LOG);
    const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
    const std::size_t at = log.rfind(rule);
    return at == std::string::npos ? log : log.substr(at + rule.size());
  }
  // Every part of the log, the oldest first.
  std::vector<std::string> LogParts() const {
    const std::string log = Text(IDC_LOG);
    const std::string rule = "\n\n" + std::string(kLogRule) + "\n";
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = log.find(rule); at != std::string::npos; at = log.find(rule, from)) {
      parts.push_back(log.substr(from, at - from));
      from = at + rule.size();
    }
    parts.push_back(log.substr(from));
    return parts;
  }
  std::string Text(int id) const {
    std::lock_guard lock(mutex_);
    auto found = texts_.find(id);
    return found == texts_.end() ? std::string() : found->second;
  }

 private:
  template <typename T>
  T Locked(const T& value) const {
    std::lock_guard lock(mutex_);
    return value;
  }
  mutable std::mutex mutex_;
  std::map<int, std::string> texts_;
  std::vector<std::string> logs_, captions_, devices_, messages_;
  std::vector<std::size_t> newestParts_;
  std::vector<MessageIcon> icons_;
  std::vector<Question> questions_;
  std::vector<InstallProgress> progress_;
  std::vector<std::optional<InspectedApp>> apps_;
  std::deque<bool> answers_;
  std::optional<bool> standingAnswer_;
  ChosenFiles chosen_;
  int fileDialogs_ = 0;
  int selected_ = -1;
  std::shared_ptr<WindowTasks> tasks_;
  WaitPump pump_;
};

// Declared after the dialog, closes the view's queue before the dialog goes, as a window does.
class ClosesFirst {
 public:
  explicit ClosesFirst(RecordingView& view) : view_(view) {}
  ~ClosesFirst() { view_.Close(); }
  ClosesFirst(const ClosesFirst&) = delete;
  ClosesFirst& operator=(const ClosesFirst&) = delete;

 private:
  RecordingView& view_;
};

// Runs the view's tasks on this thread until the dialog has no operation running or waiting, at
// most `bound` (a bound, not a speed goal).
inline bool Settled(CDropletDlg& dialog, std::chrono::milliseconds bound) {
  return WaitUntil([&] { return dialog.WaitUntilIdle(std::chrono::milliseconds(0)); }, bound);
}

}  // namespace droplet::test
