#pragma once
// What an operation shows, called from the worker thread.
#include <string>

namespace droplet {

class OperationSink {
 public:
  virtual ~OperationSink() = default;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetLog(const std::string& text) = 0;
  // Returns once the user has dismissed the message.
  virtual void ShowError(const std::string& text) = 0;
  // A Yes/No question; true for Yes. No when the window has gone.
  virtual bool AskYesNo(const std::string& text, bool defaultYes) = 0;
};

}  // namespace droplet
