#pragma once
// What an operation shows, called from the worker thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apk/apk_facts.h"

namespace droplet {

// How far the installs of one request have come, all devices and files together.
struct InstallProgress {
  enum class Phase {
    Idle,        // no install runs: the bar goes
    Sending,     // Droplet sends the files: `sent` of `total` bytes, `permille` of the whole
    Installing,  // every file is sent; the devices install
  };
  Phase phase = Phase::Idle;
  std::uint64_t sent = 0;
  std::uint64_t total = 0;
  int permille = 0;            // 0..1000
  bool cannotCancel = false;   // a cancel came after a device began to install
  bool operator==(const InstallProgress&) const = default;
};

// The app of an inspected APK, as the window shows it in place of its robot.
struct InspectedApp {
  ApkIcon icon;       // its PNGs as the APK holds them: the window decodes them, and refuses what it cannot draw
  std::string label;  // in the program's code page: the app's label, else its package
};

class OperationSink {
 public:
  virtual ~OperationSink() = default;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetLog(const std::string& text) = 0;
  // Returns once the user has dismissed the message.
  virtual void ShowError(const std::string& text) = 0;
  // A Yes/No question; true for Yes. No when the window has gone.
  virtual bool AskYesNo(const std::string& text, bool defaultYes) = 0;
  // The installs' progress; returns at once (a later value may replace one not shown yet).
  virtual void SetProgress(const InstallProgress&) {}
  // The inspection of `apkPath` is done: its app, or nothing when it has no icon or could not be read.
  virtual void ShowApp(const std::string& apkPath, const std::optional<InspectedApp>& app) {
    static_cast<void>(apkPath);
    static_cast<void>(app);
  }
  // An operation begins: what it shows until EndPart is a part of the log of its own, below what
  // the log holds, begun by `head` (its request's line; may be empty); `waiting` are the requests
  // that wait now (SetWaiting). Both are called by the queue under its lock and may not wait for the
  // window; ShowLog shows what they changed.
  virtual void BeginPart(const std::string& head, const std::vector<std::string>& waiting) {
    static_cast<void>(head);
    SetWaiting(waiting);
  }
  virtual void EndPart() {}
  // A part of the log that is done at once (not an operation's), below what the log holds and
  // above a running operation's part.
  virtual void AddPart(const std::string& text) { SetLog(text); }
  // The requests that wait, each by its line, in their order.
  virtual void SetWaiting(const std::vector<std::string>& lines) { static_cast<void>(lines); }
  virtual void ShowLog() {}
  // How wide each text shows in the log box, in its own units (a window's pixels); empty where the
  // log's font is not known. Waits for the window.
  virtual std::vector<int> LogTextWidths(const std::vector<std::string>& texts) {
    static_cast<void>(texts);
    return {};
  }
};

}  // namespace droplet
