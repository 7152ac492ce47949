#pragma once
// An operation sink for the install tests: keeps the last log, the questions (answered No) and every
// progress value; `onProgress` sees each value as it comes, on the thread that tells it.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "operations/operation_sink.h"

namespace droplet::test {

class ProgressSink : public OperationSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetLog(const std::string& text) override {
    std::lock_guard lock(mutex);
    log = text;
  }
  void ShowError(const std::string&) override {}
  bool AskYesNo(const std::string& text, bool) override {
    std::lock_guard lock(mutex);
    questions.push_back(text);
    return false;
  }
  void SetProgress(const InstallProgress& value) override {
    {
      std::lock_guard lock(mutex);
      progress.push_back(value);
    }
    if (onProgress) onProgress(value);
  }
  std::function<void(const InstallProgress&)> onProgress;
  std::mutex mutex;
  std::string log;
  std::vector<std::string> questions;
  std::vector<InstallProgress> progress;
};

}  // namespace droplet::test
