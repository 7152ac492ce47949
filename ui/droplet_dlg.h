#pragma once
// The main dialog's state and request logic, independent of the window system. The window (Win32
// dialog or Qt window) forwards its messages here and implements IDialogView for it.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_watcher.h"
#include "operations/pending_operation.h"
#include "tools/code_page.h"
#include "tools/tool_runner.h"
#include "ui/device_box.h"
#include "ui/dialog_view.h"
#include "ui/path_aliases.h"

namespace droplet {

class ContentStandIns;
class DialogSink;
class KnownPackages;
class OperationHistory;
class OperationQueue;

struct DialogOptions {
  CodePage codePage = SystemCodePage();
  // Each device query gives up after this long, so that a hung device cannot keep the dialog shut.
  std::chrono::milliseconds deviceListBound{20000};
  std::chrono::milliseconds devicePropertiesBound{10000};
  // At start-up the dialog waits for the property queries while the devices answer at the pace of
  // the others (StartupWait), and this long at most; a device that has not answered by then is shown
  // by its serial until it does.
  std::chrono::milliseconds startupQueryBound{1500};
  StartupWait startupWait = StartupWait::Paced;
  std::string programPath;  // for the file association
  // The window's stand-ins for files whose names the code page cannot hold; none on Linux.
  std::shared_ptr<PathAliases> aliases;
  std::shared_ptr<ToolRunner> tools = ProcessToolRunner();  // what runs the operations' tools
  // The system's double-click time (the window gives it): a request that repeats the latest one
  // within it is the second click of a double click, and is dropped; a repeat after it is asked for
  // again and runs again. 0: every request runs.
  std::chrono::milliseconds doubleClickTime{0};
  // When a request is made (a test's own clock in tests).
  std::function<std::chrono::steady_clock::time_point()> clock = [] { return std::chrono::steady_clock::now(); };
  // Each outcome kept in the history file of the user's data folder (operations/history_file.h):
  // the program's own; tests that set it point the folder's environment variable elsewhere.
  bool keepHistory = false;
};

class CDropletDlg {
 public:
  CDropletDlg(IDialogView& view, DialogOptions options);
  // Ends the device watcher; drops the operations that still wait and joins the worker, which stops
  // waiting for a running tool at once: the tool is left to finish on its own.
  ~CDropletDlg();
  CDropletDlg(const CDropletDlg&) = delete;
  CDropletDlg& operator=(const CDropletDlg&) = delete;

  // The path handed over on the command line, before OnInitDialog. A path that does not fit the
  // path buffer is refused (reported by OnInitDialog), never cut.
  void SetStartupPath(const std::string& path);
  // Several paths: the first as above, the others beside it, as a drop of them all.
  void SetStartupPaths(const std::vector<std::string>& paths);
  // The watcher that the program started as early as it could, before OnInitDialog; without one,
  // OnInitDialog starts its own.
  void UseDeviceWatcher(std::unique_ptr<DeviceWatcher> watcher);

  // Message handlers; the window's thread only.
  void OnInitDialog();
  void OnDropFiles(const std::string& firstPath);
  // Several files: all in the path box, one per line; those that can be used are inspected.
  void OnDropFiles(const std::vector<std::string>& paths);
  // Ctrl+O: the files chosen in the system's open-file dialog, taken as a drop of them.
  void OnOpenFiles();
  // A double click on the path box: opens the open-file dialog when the box is empty (true: the
  // click is taken); else false, and the box does with it what it does.
  bool OnPathBoxDoubleClicked();
  // Enter in the path box: the typed path (or paths, one per line) taken as a drop of them, once:
  // nothing happens while the box holds what was taken last (by a drop, the open-file dialog, Enter
  // or leaving the box). Problems are shown in a message box.
  void OnPathEntered();
  // The focus has moved from the path box to another control of the window: a new path is taken as
  // on Enter, but its problems go to the log, so that no message box stands in the way of the click
  // that moved the focus.
  void OnPathBoxLeft();
  void OnInstallClicked();
  void OnUninstallClicked();
  void OnAssociateClicked();
  // "取消" under the progress bar: the running install is cancelled; what waits stays queued.
  void OnCancelClicked();
  // Whether the window may close now: at once when nothing runs or waits, otherwise only when the
  // user says Yes to the quit question. (A session that ends closes the window without asking.)
  bool ConfirmClose();

  // Tests and shutdown: waits until no operation runs or waits, at most `timeout`.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // The device list: device k is item k of the device box.
  DeviceList Devices() const;
  // The package name of the last inspection that found one.
  std::string LastPackage() const;

 private:
  static constexpr std::size_t kBufferSize = 512;

  // Where the operations keep their outcomes: the history file when the options ask for it.
  std::shared_ptr<OperationHistory> History() const;
  // Where a problem with the paths taken is told: a message box, or a part of the log.
  enum class Report { InABox, InTheLog };
  void Tell(const std::string& text, Report report);

  void RefreshDevices();
  // The watcher's list has changed: the device box follows, keeping the selected device by serial.
  void OnDevicesChanged();
  bool CheckApkPath(const std::string& path, Report report = Report::InABox);
  void StartInspect(const std::string& path, Report report = Report::InABox);
  // The selected device; nothing (after telling the user why) when it cannot be used.
  std::optional<Device> SelectedReadyDevice();
  // The device box's last item, "all ready devices", is chosen (shown when two or more are ready).
  bool AllReadyDevicesSelected();
  std::vector<TargetDevice> ReadyTargets() const;
  // The devices an install is for: every ready device when the last item is chosen, else the
  // selected one; nothing (after telling the user why) when that cannot be used.
  std::optional<std::vector<TargetDevice>> InstallTargets();
  // The problem with a path, in one sentence; nothing when it can be used.
  std::optional<std::string> PathProblemOf(const std::string& path);
  // The paths that can be used, each once; the others are named in one message and skipped.
  std::vector<std::string> UsablePaths(const std::vector<std::string>& paths, Report report = Report::InABox);
  // An uninstall of several usable files.
  void UninstallFiles(const std::vector<std::string>& usable);
  // The device as the device box names it (its serial when it has no label).
  std::string DeviceLabel(const std::string& serial) const;
  // How the questions name the app of an inspected file: by its label and package.
  std::string AppOf(const std::string& file, const std::string& package) const;
  // Writes `logLine` (if any) into the log and queues the operation; false (after telling the user,
  // the log unchanged) when its command line does not fit the command buffer, and false (the log
  // says so in a line) when a button's request (`byButton`) repeats the latest one within the
  // double-click time.
  bool Queue(PendingOperation operation, const std::string& logLine = {}, bool byButton = false);
  // Keeps the file of `path` in place (a stand-in) while an operation has it.
  FileHold HoldFile(const std::string& path);
  // What the core is given for a usable path: the path made absolute, or the stand-in of a file
  // whose name does not say what its content is (StandInKind); with what keeps its stand-ins in place. Throws
  // std::runtime_error with the sentence for the user when a stand-in cannot be made.
  struct CoreFile {
    std::string path;
    FileHold keep;
  };
  CoreFile ForCore(const std::string& path);
  // Each path as ForCore gives it, side by side with the hold of its stand-in.
  struct HeldFiles {
    std::vector<std::string> paths;
    std::vector<FileHold> keep;
  };
  HeldFiles HoldFiles(const std::vector<std::string>& paths);
  // The dropped paths with each folder in place of its APK and bundle files; the folders that give
  // none, and the files they cannot name, in `notes`.
  std::vector<std::string> ExpandFolders(const std::vector<std::string>& dropped, std::vector<std::string>& notes);
  // The paths of a drop: each folder's files in the path box, inspected; what was taken is
  // remembered (takenPaths_).
  void TakePaths(const std::vector<std::string>& dropped, Report report);
  // The files of a drop (after ExpandFolders) in the path box, inspected.
  void TakeDroppedFiles(const std::vector<std::string>& paths, Report report);
  // The paths typed into the path box taken, when they are not those taken last.
  void TakeTypedPaths(Report report);
  // The files inspected (those that can be used, each once; the others named and skipped).
  void InspectFiles(const std::vector<std::string>& paths, Report report);
  // The path box's paths, one per line; one path (perhaps empty) when it holds one line.
  std::vector<std::string> ReadPaths();
  // The paths a request is for: the path box's one path when it can be used, else its usable paths
  // (the others named and skipped); nothing, after telling the user, when none can be used.
  std::optional<std::vector<std::string>> RequestedPaths();
  // A part of the log of its own, below what it holds (above a running operation's part).
  void SetLog(const std::string& text);
  void Message(const std::string& text);

  IDialogView& view_;
  DialogOptions options_;

  char m_szApkPath[kBufferSize] = {};
  bool startupPathTooLong_ = false;
  std::vector<std::string> morePaths_;  // the command line's paths after the first
  // The path box's paths when they were last taken (ReadPaths), so that each is taken once.
  std::vector<std::string> takenPaths_;
  ListingOutcome deviceListOutcome_;
  DeviceBoxModel deviceBox_;  // the device list and the box's selection; the window's thread only, as the whole dialog
  std::unique_ptr<DeviceWatcher> watcher_;
  // The latest button's request and when it was made, to tell a double click from a second request.
  std::optional<PendingOperation> lastRequest_;
  std::chrono::steady_clock::time_point lastRequestTime_;
  std::shared_ptr<KnownPackages> m_strPackage;  // guarded: the workers write it
  std::shared_ptr<ContentStandIns> standIns_;   // before the sink, which shows their real names
  std::shared_ptr<DialogSink> sink_;            // how the workers reach the window
  std::unique_ptr<OperationQueue> m_operations;  // runs one operation at a time, in request order
};

}  // namespace droplet
