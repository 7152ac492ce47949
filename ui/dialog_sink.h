#pragma once
// Shows what operations report in the dialog, through the window's task queue: the worker waits
// until the window has taken each text, and nothing reaches a window that has gone. The log gets
// the bounded text of LogBoxText, made here, off the window's thread.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
  // The running operation's part of the log.
  void SetLog(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text, bool defaultYes) override;
  // Posted, never waited for: a value that comes while one of its phase waits to be shown takes
  // its place; a change of phase waits behind, so that no phase's last value is skipped.
  void SetProgress(const InstallProgress& progress) override;
  // Shown only while the path box still names the inspected file.
  void ShowApp(const std::string& apkPath, const std::optional<InspectedApp>& app) override;
  void BeginPart(const std::string& head, const std::vector<std::string>& waiting) override;
  void EndPart() override;
  void AddPart(const std::string& text) override;
  void SetWaiting(const std::vector<std::string>& lines) override;
  void ShowLog() override;
  // Measured by the window, with the real names in place of the stand-ins as the log shows them.
  std::vector<int> LogTextWidths(const std::vector<std::string>& texts) override;

  // A notice that heads every log text from now on (a tool missing since start-up); empty: none.
  void SetLogNotice(const std::string& notice);
  bool HasLogNotice() const;
  // What the log box shows: the notice, the parts that are done (the oldest go first once all of
  // them pass kLogBoxBytes), the latest part (bounded by LogBoxText), the line of each request
  // that waits, a rule between any two; the placeholder when there is nothing. `newestPart`: where
  // the latest part begins (0 when there is none).
  struct LogBox {
    std::string text;
    std::size_t newestPart = 0;
  };
  LogBox LogBoxNow() const;
  // The log box shows the log as it is now; on the window's thread only.
  void ShowLogNow() const;
  // `text` with the real names in place of the stand-ins.
  std::string Shown(const std::string& text) const;

 private:
  IDialogView* view_;  // used only by tasks, which run only while the window exists
  std::shared_ptr<WindowTasks> tasks_;
  mutable std::mutex mutex_;
  // Moves the latest part to the done ones; the mutex held.
  void FinishLatest();
  // A part as the log box shows it: the real names in place of the stand-ins, the notes on the
  // files taken by their content below it, bounded (LogBoxText).
  std::string PartText(const std::string& text) const;

  std::string notice_;
  std::shared_ptr<std::mutex> progressMutex_ = std::make_shared<std::mutex>();
  // The values that wait for the window, no two in a row of one phase, each with its task posted.
  std::shared_ptr<std::deque<InstallProgress>> progress_ = std::make_shared<std::deque<InstallProgress>>();
  std::deque<std::string> done_;  // each as shown
  bool doneTrimmed_ = false;      // the oldest parts have gone from the box
  std::string latest_;            // as shown (bounded)
  bool running_ = false;          // the latest part is a running operation's
  std::vector<std::string> waiting_;
  CodePage codePage_;
  std::shared_ptr<const ContentStandIns> standIns_;
};

}  // namespace droplet
