/*
 * Turns the window's events into queued operations. Text from the path box is normalized, folders
 * are expanded, each path is checked, and what remains goes through Queue to the worker. Devices
 * take a second route, from the watcher into deviceBox_, and a click copies the selected one into
 * its request as a TargetDevice. Answers come back through two shared objects: the sink, which
 * writes the log, and the package table, which the uninstall handlers read. The startup paths and
 * a ready-made watcher have to be set before OnInitDialog, which reads both.
 */
#include "ui/droplet_dlg.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>

#include "association/apk_association.h"
#include "devices/device_texts.h"
#include "operations/apk_path.h"
#include "operations/file_probe.h"
#include "operations/folder_apks.h"
#include "operations/history_file.h"
#include "operations/command_limits.h"
#include "operations/known_packages.h"
#include "operations/operation_queue.h"
#include "operations/operation_texts.h"
#include "operations/outcome_texts.h"
#include "tools/bundle/split_choice.h"
#include "tools/string_rules.h"
#include "tools/tool_output.h"
#include "ui/content_stand_ins.h"
#include "ui/dialog_sink.h"
#include "ui/dialog_texts.h"

namespace droplet {
namespace {

// What an operation needs to know of its device, from its property listing.
TargetDevice TargetOf(const Device& device) {
  TargetDevice target{device.serial, device.label, device.Property("ro.product.manufacturer")};
  const std::string sdk = device.Property("ro.build.version.sdk");
  // An empty or non-numeric property leaves target.sdk at its default: from_chars writes nothing
  // on failure and does not throw.
  std::from_chars(sdk.data(), sdk.data() + sdk.size(), target.sdk);
  target.release = device.Property("ro.build.version.release");
  const std::string abis = device.Property("ro.product.cpu.abilist");
  // A device without the list property still gets its ABI through the single-ABI one.
  target.abis = ParseAbiList(abis.empty() ? device.Property("ro.product.cpu.abi") : abis);
  target.density = ParseDensity(device.Property("ro.sf.lcd_density"));
  return target;
}

// The request as it is remembered for the next one: without the stand-ins it keeps in place, which
// go once their operation is done.
PendingOperation WithoutHolds(PendingOperation operation) {
  // The branch is picked at compile time from the shape of each request's `keep`: one hold, a
  // range of holds, or neither, in which case the request stays as it is.
  std::visit(
      [](auto& request) {
        if constexpr (requires { request.keep.file; }) {
          request.keep = FileHold{};
        } else if constexpr (requires { request.keep.begin(); }) {
          // Emptied one by one, not cleared, so the list stays as long as before: three files
          // leave three empty holds.
          std::fill(request.keep.begin(), request.keep.end(), FileHold{});
        }
      },
      operation);
  return operation;
}

}  // namespace

// Members are built in the order the class declares them, and this list relies on it: History()
// runs last and reads options_ and standIns_, and the sink needs standIns_. The parameter
// `options` is moved from at once, so the later initializers read options_.
CDropletDlg::CDropletDlg(IDialogView& view, DialogOptions options)
    : view_(view),
      options_(std::move(options)),
      m_strPackage(std::make_shared<KnownPackages>()),
      standIns_(std::make_shared<ContentStandIns>(options_.codePage)),
      sink_(std::make_shared<DialogSink>(view, options_.codePage, standIns_)),
      m_operations(std::make_unique<OperationQueue>(OperationContext{.sink = sink_,
                                                                     .packages = m_strPackage,
                                                                     .codePage = options_.codePage,
                                                                     .tools = options_.tools,
                                                                     .history = History()})) {}

// The converter captures its shared pointers and the code page by value, not `this`, so the
// history can use it without reaching back into the dialog.
std::shared_ptr<OperationHistory> CDropletDlg::History() const {
  if (!options_.keepHistory) return nullptr;
  // The names as the window shows them: the real ones in place of the stand-ins.
  const auto toUtf8 = [standIns = standIns_, aliases = options_.aliases, codePage = options_.codePage](const std::string& text) {
    const std::string real = standIns->ForWindow(text);
    return aliases ? aliases->Utf8ForWindow(real) : Utf8FromAnsi(real, codePage);
  };
  return HistoryFile({.codePage = options_.codePage, .toUtf8 = toUtf8});
}

CDropletDlg::~CDropletDlg() {
  if (watcher_) watcher_->SetListener({});
  watcher_.reset();
}

// RefreshDevices is where the listener is set and tracking is posted, and only OnInitDialog calls
// it; a watcher handed over later would report no changes.
void CDropletDlg::UseDeviceWatcher(std::unique_ptr<DeviceWatcher> watcher) { watcher_ = std::move(watcher); }

void CDropletDlg::SetStartupPath(const std::string& path) {
  // Clearing the whole buffer supplies the terminating zero and leaves no tail of a longer path
  // set before.
  std::memset(m_szApkPath, 0, sizeof m_szApkPath);
  // The last byte is kept for the terminating zero: 511 bytes fit, 512 are refused and leave the
  // buffer empty.
  startupPathTooLong_ = path.size() >= sizeof m_szApkPath;
  if (!startupPathTooLong_) std::memcpy(m_szApkPath, path.data(), path.size());
  morePaths_.clear();
}

void CDropletDlg::SetStartupPaths(const std::vector<std::string>& paths) {
  SetStartupPath(paths.empty() ? std::string() : paths.front());
  // Has to follow SetStartupPath, which empties morePaths_.
  if (paths.size() > 1) morePaths_.assign(paths.begin() + 1, paths.end());
}

void CDropletDlg::OnInitDialog() {
  // Comes before the startup paths are taken, so that inspecting a bundle can already use the
  // selected device.
  RefreshDevices();

  if (deviceListOutcome_.start != StartResult::Started) {
    // Nothing works without adb: the reason heads the log until adb runs.
    const std::string notice = LogTextFor(Capture{"", deviceListOutcome_.start}, "adb");
    sink_->SetLogNotice(notice);
    if (deviceListOutcome_.start == StartResult::PipeFailed) view_.ShowMessage(notice, MessageIcon::Exclamation);
  } else if (deviceListOutcome_.timedOut) {
    sink_->AddPart(DeviceListTimedOutText(options_.deviceListBound));
  }
  sink_->ShowLogNow();

  // Returns before morePaths_ is read, so a first path that is too long drops the whole command
  // line. The limit told is 511, the buffer less its terminating zero.
  if (startupPathTooLong_) {
    view_.SetPathText("");
    Message(StartupPathTooLongText(kBufferSize - 1));
    return;
  }
  const std::string path = m_szApkPath;
  if (path.empty()) {
    view_.SetPathText("");  // the window shows its cue kPathCue
    return;
  }
  // As a drop of them all: a folder gives its APK files.
  std::vector<std::string> paths = {path};
  paths.insert(paths.end(), morePaths_.begin(), morePaths_.end());
  OnDropFiles(paths);
}

void CDropletDlg::OnDropFiles(const std::string& firstPath) { OnDropFiles(std::vector<std::string>{firstPath}); }

void CDropletDlg::OnDropFiles(const std::vector<std::string>& dropped) { TakePaths(dropped, Report::InABox); }

void CDropletDlg::TakePaths(const std::vector<std::string>& dropped, Report report) {
  std::vector<std::string> notes;
  const std::vector<std::string> paths = ExpandFolders(dropped, notes);
  if (paths.empty()) {
    // Only folders, none with an APK: the path box shows what was dropped.
    std::string box;
    // One path per line, the form in which ReadPaths takes them apart again.
    for (const std::string& path : dropped) box += (box.empty() ? "" : "\n") + path;
    view_.SetPathText(box);
  } else {
    TakeDroppedFiles(paths, report);
  }
  // Read back from the box, not copied from `paths`: TakeTypedPaths later compares with what
  // ReadPaths gives, and that is normalized.
  takenPaths_ = ReadPaths();
  std::string text;
  // The notes of all the folders are joined, so that a drop of several gives one message and not
  // one each.
  for (const std::string& note : notes) text += (text.empty() ? "" : "\n") + note;
  if (!text.empty()) Tell(text, report);
}

void CDropletDlg::OnOpenFiles() {
  const ChosenFiles chosen = view_.ChooseFiles();  // keeps the stand-ins until the path box holds them
  if (!chosen.problem.empty()) return Message(chosen.problem);
  // After a cancel both lists are empty, so the box and what was taken last stay as they are.
  if (!chosen.paths.empty()) OnDropFiles(chosen.paths);
}

bool CDropletDlg::OnPathBoxDoubleClicked() {
  const std::vector<std::string> paths = ReadPaths();
  // ReadPaths gives at least one entry, so front() exists; an empty box reads as one empty path.
  if (paths.size() != 1 || !paths.front().empty()) return false;
  OnOpenFiles();
  return true;
}

void CDropletDlg::OnPathEntered() { TakeTypedPaths(Report::InABox); }

void CDropletDlg::OnPathBoxLeft() { TakeTypedPaths(Report::InTheLog); }

void CDropletDlg::TakeTypedPaths(Report report) {
  const std::vector<std::string> typed = ReadPaths();
  if (typed == takenPaths_) return;
  // Stored before the check, so a bad path reported on Enter is not reported again when the focus
  // then leaves the box. An emptied box is stored too: the same path typed after that counts as
  // new and is inspected again.
  takenPaths_ = typed;
  if (typed.size() == 1 && typed.front().empty()) return;  // an emptied box: nothing to take
  // Expansion serves only as a test here: a changed list or a note means that a folder was typed.
  // These notes are then discarded, because TakePaths expands the list again and gathers its own.
  std::vector<std::string> notes;
  // A typed folder gives its files, as a drop does; typed files stay in the box as they were typed.
  if (ExpandFolders(typed, notes) != typed || !notes.empty()) return TakePaths(typed, report);
  InspectFiles(typed, report);
}

std::vector<std::string> CDropletDlg::ExpandFolders(const std::vector<std::string>& dropped,
                                                   std::vector<std::string>& notes) {
  std::vector<std::string> paths;
  for (const std::string& path : dropped) {
    // A path that is empty or cannot be probed passes through as if it were a file; the path check
    // that follows can then name its problem.
    const std::optional<FileFacts> facts = path.empty() ? std::nullopt : ProbePath(path);
    if (!facts || !facts->isDirectory) {
      paths.push_back(path);
      continue;
    }
    const FolderApps apps = AppFilesInFolder(path, options_.codePage);
    // A folder whose only apps have names the code page cannot hold gets just the second note:
    // with no paths and 2 unnamed files, it is not also called empty.
    if (apps.paths.empty() && apps.unnamed == 0) notes.push_back(NoApkInFolderText(path));
    if (apps.unnamed > 0) notes.push_back(UnnamedFolderFilesText(path, apps.unnamed));
    // The files take the folder's place in the order: a.apk, a folder holding c.apk, then b.apk
    // become a.apk, c.apk, b.apk.
    paths.insert(paths.end(), apps.paths.begin(), apps.paths.end());
  }
  return paths;
}

void CDropletDlg::TakeDroppedFiles(const std::vector<std::string>& paths, Report report) {
  std::string box;
  for (const std::string& path : paths) box += (box.empty() ? "" : "\n") + path;
  view_.SetPathText(box);
  InspectFiles(paths, report);
}

void CDropletDlg::InspectFiles(const std::vector<std::string>& paths, Report report) {
  // One path has its problem told as it is; several share one summary of the skipped files.
  if (paths.size() == 1) {
    if (CheckApkPath(paths.front(), report)) StartInspect(paths.front(), report);
    return;
  }
  const std::vector<std::string> usable = UsablePaths(paths, report);
  // When one file of several is left, it is inspected like a single one, which also takes the
  // selected device into account.
  if (usable.size() == 1) return StartInspect(usable.front(), report);
  if (usable.empty()) return;
  try {
    HeldFiles files = HoldFiles(usable);
    Queue(InspectFilesOperation{std::move(files.paths), std::move(files.keep)});
  } catch (const std::exception& error) {
    Tell(error.what(), report);
  }
}

void CDropletDlg::RefreshDevices() {
  if (!watcher_) {
    WatchOptions watch;
    watch.listBound = options_.deviceListBound;
    watch.propertiesBound = options_.devicePropertiesBound;
    watch.codePage = options_.codePage;
    watcher_ = std::make_unique<DeviceWatcher>(watch);
  }
  // The outcome is kept because OnInitDialog chooses the log's notice from it once the devices are
  // shown.
  deviceListOutcome_ = watcher_->WaitForStartup(options_.startupQueryBound, options_.startupWait);
  OnDevicesChanged();
  // From now on each change reaches the window's thread as a task; the window drops it once closed.
  watcher_->SetListener([this, tasks = view_.Tasks()] { tasks->Post([this] { OnDevicesChanged(); }); });
  OnDevicesChanged();  // what changed in between
  // The tracker's child starts once the window is shown: the first task runs after that.
  view_.Tasks()->Post([this] { watcher_->StartTracking(); });
}

void CDropletDlg::OnDevicesChanged() {
  if (!watcher_) return;
  std::vector<std::string> serials;
  // Each listed serial counts as present, whether or not its device is ready.
  for (const Device& device : watcher_->Devices()) serials.push_back(device.serial);
  // An operation whose device went ends now, rather than wait for a tool that cannot finish.
  m_operations->DevicesPresent(serials);
  // The selected index is read before ShowDevices rewrites the items; the model needs it to find
  // the same device in the new list.
  const DeviceBoxModel::Shown shown = deviceBox_.Update(watcher_->Devices(), view_.SelectedDevice());
  view_.ShowDevices(shown.labels, shown.selected);
  if (sink_->HasLogNotice() && watcher_->AdbStart() == StartResult::Started) {
    // adb has been put in place since start-up: its notice goes from the log.
    sink_->SetLogNotice("");
    sink_->ShowLogNow();
  }
}

DeviceList CDropletDlg::Devices() const { return deviceBox_.Devices(); }

std::optional<std::string> CDropletDlg::PathProblemOf(const std::string& path) {
  try {
    if (options_.aliases) {
      if (std::optional<std::string> problem = options_.aliases->Problem(path)) return problem;
    }
    const PathProblem problem = ExamineApkPath(path, options_.codePage);
    if (problem == PathProblem::None) return std::nullopt;
    return PathProblemText(problem, path);
  } catch (const std::exception& error) {
    // An exception becomes this path's problem, so that in UsablePaths one bad file is skipped and
    // does not end the loop.
    return std::string(error.what());
  }
}

bool CDropletDlg::CheckApkPath(const std::string& path, Report report) {
  const std::optional<std::string> problem = PathProblemOf(path);
  if (problem) Tell(*problem, report);
  return !problem;
}

std::vector<std::string> CDropletDlg::UsablePaths(const std::vector<std::string>& paths, Report report) {
  std::vector<std::string> usable, problems;
  for (const std::string& path : paths) {
    if (std::optional<std::string> problem = PathProblemOf(path)) {
      // Problems are listed for each occurrence, usable paths once, compared as exact text: a.apk,
      // bad.apk, a.apk, b.apk give two usable paths and one problem.
      problems.push_back(*problem);
    } else if (std::find(usable.begin(), usable.end(), path) == usable.end()) {
      usable.push_back(path);
    }
  }
  if (!problems.empty()) Tell(SkippedFilesText(problems, usable.size()), report);
  return usable;
}

void CDropletDlg::StartInspect(const std::string& path, Report report) {
  try {
    CoreFile file = ForCore(path);
    // A bundle's summary says which of its APKs fit the ready device chosen in the box, if one is.
    std::optional<TargetDevice> device;
    // The item for all ready devices stands for no single device, so the inspection then goes
    // without one, as it does when the selected device is not ready.
    const Device* selected = AllReadyDevicesSelected() ? nullptr : deviceBox_.DeviceAt(view_.SelectedDevice());
    if (selected && selected->Ready()) device = TargetOf(*selected);
    Queue(InspectOperation{std::move(file.path), std::move(file.keep), std::move(device)});
  } catch (const std::exception& error) {
    Tell(error.what(), report);
  }
}

void CDropletDlg::OnInstallClicked() {
  try {
    const std::optional<std::vector<std::string>> paths = RequestedPaths();
    if (!paths) return;
    std::optional<std::vector<TargetDevice>> targets = InstallTargets();
    if (!targets) return;
    HeldFiles files = HoldFiles(*paths);
    const std::string logLine = InstallingText(paths->size() == 1 ? paths->front() : FilesText(*paths));
    Queue(InstallRequest{std::move(*targets), std::move(files.paths), std::move(files.keep)}, logLine, true);
  } catch (const std::exception& error) {
    Message(error.what());
  }
}

void CDropletDlg::OnUninstallClicked() {
  try {
    const std::optional<std::vector<std::string>> paths = RequestedPaths();
    if (!paths) return;
    if (paths->size() > 1) return UninstallFiles(*paths);
    const std::string& path = paths->front();
    // The package of the APK named in the path box now; when that file was not inspected yet (or
    // has changed since), the operation inspects it first, in its turn.
    const std::string file = AbsolutePath(path);
    const std::optional<std::string> package = m_strPackage->ForFile(file);
    // The name was read from a file and would become part of a command, so one that breaks the
    // rules for package names stops here.
    if (package && !IsAndroidPackageName(*package)) {
      Message(InvalidPackageNameText(*package));
      return;
    }
    std::optional<Device> device = SelectedReadyDevice();
    if (!device) return;
    // A command that cannot run is refused before the question, which would show the whole name.
    if (package && !FitsCommandBuffer(UninstallCommand(device->serial, *package), options_.codePage)) {
      Message(CommandTooLongText());
      return;
    }
    // An app and its data go from the device for good: only when the user confirms.
    if (!view_.AskUninstall(UninstallQuestion(DeviceLabel(device->serial), package ? AppOf(file, *package) : path))) {
      SetLog(kUninstallDeclinedText);
      return;
    }
    if (package) {
      Queue(UninstallOperation{TargetOf(*device), *package, {file}}, UninstallingText(*package), true);
    } else {
      CoreFile core = ForCore(path);
      Queue(InspectThenUninstallOperation{TargetOf(*device), std::move(core.path), std::move(core.keep)},
            UninstallingText(path), true);
    }
  } catch (const std::exception& error) {
    Message(error.what());
  }
}

void CDropletDlg::UninstallFiles(const std::vector<std::string>& usable) {
  std::optional<Device> device = SelectedReadyDevice();
  if (!device) return;
  HeldFiles files = HoldFiles(usable);
  std::vector<std::string> apps;  // what the question names: each file's package where it is known
  for (std::size_t i = 0; i < usable.size(); ++i) {
    // Looked up by the path ForCore gave, the same form under which InspectFiles queues its
    // inspections; this is why the files are held before the question.
    const std::optional<std::string> package = m_strPackage->ForFile(files.paths[i]);
    const std::string app = package ? AppOf(files.paths[i], *package) : usable[i];
    // Files that name the same app appear once in the question, though the operation still carries
    // every file: three files of two apps ask about two.
    if (std::find(apps.begin(), apps.end(), app) == apps.end()) apps.push_back(app);
  }
  // Built before the question, so the device and the holds stay fixed while the box is open; a No
  // drops them all on return.
  UninstallFilesOperation operation{TargetOf(*device), std::move(files.paths), std::move(files.keep)};
  if (!view_.AskYesNo(UninstallAppsQuestion(DeviceLabel(device->serial), apps), false)) {
    SetLog(kUninstallDeclinedText);
    return;
  }
  // Names `usable`, since the paths in `files` have been moved into the operation.
  Queue(std::move(operation), UninstallingText(FilesText(usable)), true);
}

void CDropletDlg::OnAssociateClicked() {
  try {
    const AssociationReport report = AssociateApkFiles(options_.programPath);
    SetLog(report.line);
    // Evaluated left to right: the settings open only after a Yes, and the second log part appears
    // only when opening them fails.
    if (report.defaultApps && view_.AskYesNo(report.defaultApps->question, true) && !OpenDefaultAppsSettings()) {
      SetLog(report.defaultApps->notOpened);
    }
  } catch (const std::exception& error) {
    Message(error.what());
  }
}

void CDropletDlg::OnCancelClicked() { m_operations->CancelRunning(); }

bool CDropletDlg::ConfirmClose() {
  // Read once, so the number in the question is the one that was tested, even if the worker
  // finishes something meanwhile.
  const std::size_t unfinished = m_operations->Unfinished();
  return unfinished == 0 || view_.AskYesNo(QuitQuestion(unfinished), false);
}

bool CDropletDlg::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return m_operations->WaitUntilIdle(timeout);
}

std::string CDropletDlg::LastPackage() const {
  return m_strPackage->Last();
}

std::vector<TargetDevice> CDropletDlg::ReadyTargets() const {
  std::vector<TargetDevice> targets;
  for (const Device& device : deviceBox_.ReadyDevices()) targets.push_back(TargetOf(device));
  return targets;
}

std::optional<std::vector<TargetDevice>> CDropletDlg::InstallTargets() {
  // Tested first, because SelectedReadyDevice answers this item with the message that an uninstall
  // needs one device.
  if (AllReadyDevicesSelected()) return ReadyTargets();
  std::optional<Device> device = SelectedReadyDevice();
  if (!device) return std::nullopt;
  return std::vector<TargetDevice>{TargetOf(*device)};
}

bool CDropletDlg::AllReadyDevicesSelected() { return deviceBox_.IsAllReady(view_.SelectedDevice()); }

std::optional<Device> CDropletDlg::SelectedReadyDevice() {
  if (AllReadyDevicesSelected()) {
    Message(multi_device_texts::kUninstallNeedsOneDevice);
    return std::nullopt;
  }
  Device device;  // a copy: the list may change while a message box is open
  // With nothing selected the device stays default-made, and its empty serial is what the test
  // below looks for.
  if (const Device* selected = deviceBox_.DeviceAt(view_.SelectedDevice())) device = *selected;
  // Fetched before any message box opens, for the same reason as the copy: a device change handled
  // meanwhile could alter it.
  const std::string lost = deviceBox_.LostSelection();
  if (device.serial.empty()) {
    // Without adb no device can be listed: what is missing, and where to get it.
    const StartResult adb = watcher_ ? watcher_->AdbStart() : StartResult::Started;
    // A failed adb is blamed only while the list is empty; with devices listed, the user is told
    // about the selection instead.
    if (adb != StartResult::Started && deviceBox_.Devices().empty()) {
      Message(ToolNotRunText(adb, "adb"));
    } else {
      Message(lost.empty() ? NoDeviceSelectedText() : SelectedDeviceGoneText(lost));
    }
    return std::nullopt;
  }
  if (!device.Ready()) {
    Message(NotReadyText(SerialAsShown(device.serial, options_.codePage), device.state));
    return std::nullopt;
  }
  return device;
}

std::string CDropletDlg::AppOf(const std::string& file, const std::string& package) const {
  const std::optional<ApkBadging> badging = m_strPackage->BadgingFor(file);
  // A file without badging passes an empty label, leaving the package to name the app.
  return AppName(badging ? badging->label : std::string(), package);
}

std::string CDropletDlg::DeviceLabel(const std::string& serial) const {
  const Device* device = FindDevice(deviceBox_.Devices(), serial);
  // The device may have left the list since the caller copied it; its serial then names it.
  return device && !device->label.empty() ? device->label : serial;
}

FileHold CDropletDlg::HoldFile(const std::string& path) {
  return FileHold{options_.aliases ? options_.aliases->Hold(path) : nullptr};
}

CDropletDlg::CoreFile CDropletDlg::ForCore(const std::string& path) {
  // The hold is taken on the path as given, before the content is looked at, so the file stays in
  // place for that look.
  CoreFile file{AbsolutePath(path), HoldFile(path)};
  // A file that is no longer what the check found goes to the tools as it is: they say what it is.
  const std::optional<BundleKind> kind = StandInKind(file.path, options_.codePage);
  if (!kind) return file;
  ContentStandIns::StandIn standIn = standIns_->For(file.path, *kind, std::move(file.keep.file));
  return {std::move(standIn.path), FileHold{std::move(standIn.hold)}};
}

CDropletDlg::HeldFiles CDropletDlg::HoldFiles(const std::vector<std::string>& paths) {
  HeldFiles files;
  for (const std::string& path : paths) {
    // If this throws, the holds gathered so far go with `files`, and the caller gets no partial
    // list.
    CoreFile file = ForCore(path);
    files.paths.push_back(std::move(file.path));
    files.keep.push_back(std::move(file.keep));
  }
  return files;
}

bool CDropletDlg::Queue(PendingOperation operation, const std::string& logLine, bool byButton) {
  // Comes before the request is remembered, so pressing the button again for a command that is too
  // long shows the message again and is not taken for a double click.
  if (const std::string tooLong = CommandLengthProblem(FirstCommand(operation), options_.codePage); !tooLong.empty()) {
    Message(tooLong);
    return false;
  }
  if (byButton) {
    const auto now = options_.clock();
    // A dropped repeat does not renew the time. With a limit of 500 ms and clicks at 0, 400 and
    // 800 ms, the second is dropped and the third runs, being 800 ms after the first. Inspections
    // come without `byButton`, so one queued in between does not disturb the comparison.
    if (lastRequest_ && *lastRequest_ == operation && now - lastRequestTime_ <= options_.doubleClickTime) {
      SetLog(kRepeatedRequestDroppedText);
      return false;
    }
    // Copied here because Push below moves the operation away.
    lastRequest_ = WithoutHolds(operation);
    lastRequestTime_ = now;
  }
  // Shown once the operation is sure to run: in the log's list of waiting requests, then as the
  // head of its part.
  m_operations->Push(std::move(operation), logLine);
  return true;
}

std::optional<std::vector<std::string>> CDropletDlg::RequestedPaths() {
  std::vector<std::string> paths = ReadPaths();
  if (paths.size() == 1) {
    // An empty box arrives here as one empty path, so the same check answers it.
    if (!CheckApkPath(paths.front())) return std::nullopt;
    return paths;
  }
  paths = UsablePaths(paths);
  // UsablePaths has already told the user why.
  if (paths.empty()) return std::nullopt;
  return paths;
}

std::vector<std::string> CDropletDlg::ReadPaths() {
  const std::string text = view_.PathText();
  // The normalized text only decides between one path and several. The split below goes back to
  // the raw text, so that each line is normalized by itself.
  const std::string whole = NormalizePathText(text);
  if (whole.find('\n') == std::string::npos) return {whole};  // one path (or none: empty)
  std::vector<std::string> paths;
  for (std::string_view line : LinesOf(std::string_view(text))) {
    // Lines may end in CR LF: "a.apk\r\nb.apk" gives a.apk and b.apk, without a stray carriage
    // return in the first name.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (std::string path = NormalizePathText(line); !path.empty()) paths.push_back(std::move(path));
  }
  // A box of blank lines still gives one empty path, because callers use front() without asking
  // whether the list is empty.
  if (paths.empty()) paths.emplace_back();
  return paths;
}

void CDropletDlg::SetLog(const std::string& text) { sink_->AddPart(text); }

void CDropletDlg::Tell(const std::string& text, Report report) {
  if (report == Report::InTheLog) return SetLog(text);
  Message(text);
}

void CDropletDlg::Message(const std::string& text) {
  view_.ShowMessage(sink_->Shown(text), MessageIcon::None);
}

}  // namespace droplet
