#include "ui/droplet_dlg.h"

#include <cstring>
#include <exception>

#include "association/apk_association.h"
#include "devices/device_refresh.h"
#include "devices/device_texts.h"
#include "operations/apk_path.h"
#include "operations/file_probe.h"
#include "operations/command_limits.h"
#include "operations/known_packages.h"
#include "operations/operation_queue.h"
#include "operations/operation_texts.h"
#include "tools/tool_output.h"
#include "ui/dialog_sink.h"
#include "ui/dialog_texts.h"

namespace droplet {
namespace {

constexpr const char* kLogPlaceholder = "日志";

std::string Seconds(std::chrono::milliseconds bound) {
  return std::to_string((bound.count() + 999) / 1000);
}

}  // namespace

CDropletDlg::CDropletDlg(IDialogView& view, DialogOptions options)
    : view_(view),
      options_(std::move(options)),
      m_strPackage(std::make_shared<KnownPackages>()),
      sink_(std::make_shared<DialogSink>(view)),
      m_operations(std::make_unique<OperationQueue>(OperationContext{sink_, m_strPackage, options_.codePage})) {}

CDropletDlg::~CDropletDlg() = default;

void CDropletDlg::SetStartupPath(const std::string& path) {
  std::memset(m_szApkPath, 0, sizeof m_szApkPath);
  startupPathTooLong_ = path.size() >= sizeof m_szApkPath;
  if (!startupPathTooLong_) std::memcpy(m_szApkPath, path.data(), path.size());
}

void CDropletDlg::OnInitDialog() {
  RefreshDevices();

  std::string log = kLogPlaceholder;
  if (deviceListOutcome_.listStart != StartResult::Started) {
    // Nothing works without adb: the reason stays in sight below whatever the log shows next.
    log = LogTextFor(Capture{"", deviceListOutcome_.listStart}, "adb");
    sink_->SetLogNotice(log);
  } else if (deviceListOutcome_.listTimedOut) {
    log = "adb 没有在 " + Seconds(options_.deviceListBound) + " 秒内列出设备，设备列表可能不完整。";
  }
  view_.SetItemText(IDC_LOG, log);

  if (startupPathTooLong_) {
    view_.SetItemText(IDC_APK_PATH, "");
    Message("命令行给出的文件路径过长（超过 " + std::to_string(kBufferSize - 1) + " 字节），已忽略。");
    return;
  }
  const std::string path = m_szApkPath;
  if (path.empty()) {
    view_.SetItemText(IDC_APK_PATH, "");  // the window shows its cue kPathCue
    return;
  }
  view_.SetItemText(IDC_APK_PATH, path);
  if (CheckApkPath(path)) StartInspect(path);
}

void CDropletDlg::OnDropFiles(const std::string& firstPath) {
  view_.SetItemText(IDC_APK_PATH, firstPath);
  if (CheckApkPath(firstPath)) StartInspect(firstPath);
}

void CDropletDlg::RefreshDevices() {
  std::strncpy(m_szCommand, CommandLineText(DeviceListCommand(), options_.codePage).c_str(), kBufferSize - 1);
  deviceListOutcome_ = droplet::RefreshDevices(
      m_devices, RefreshBounds{options_.deviceListBound, options_.devicePropertiesBound}, options_.codePage);
  std::vector<std::string> labels;
  for (const Device& device : m_devices) labels.push_back(device.label);
  view_.ShowDevices(labels, m_devices.empty() ? -1 : 0);
}

bool CDropletDlg::CheckApkPath(const std::string& path) {
  try {
    const PathProblem problem = ExamineApkPath(path, options_.codePage);
    if (problem == PathProblem::None) return true;
    Message(PathProblemText(problem, path));
  } catch (const std::exception& error) {
    Message(error.what());
  }
  return false;
}

void CDropletDlg::StartInspect(const std::string& path) {
  const std::string file = AbsolutePath(path);
  PendingOperation operation{MODE_INSPECT, InspectCommand(file), file};
  const std::string commandLine = CommandLineText(operation.command, options_.codePage);
  Queue(std::move(operation), commandLine);
}

void CDropletDlg::OnInstallClicked() {
  try {
    const std::string path = ReadPathBox();
    if (!CheckApkPath(path)) return;
    std::string serial;
    if (!SelectedReadySerial(serial)) return;
    const std::string file = AbsolutePath(path);
    PendingOperation operation{MODE_INSTALL, InstallCommand(serial, file), file};
    const std::string commandLine = CommandLineText(operation.command, options_.codePage);
    Queue(std::move(operation), commandLine, "正在安装:" + path);
  } catch (const std::exception& error) {
    Message(error.what());
  }
}

void CDropletDlg::OnUninstallClicked() {
  try {
    const std::string path = ReadPathBox();
    if (!CheckApkPath(path)) return;
    // The package of the APK named in the path box now; when that file was not inspected yet (or
    // has changed since), the operation inspects it first, in its turn.
    const std::string file = AbsolutePath(path);
    const std::optional<std::string> package = m_strPackage->ForFile(file);
    if (package && !IsAndroidPackageName(*package)) {
      Message(InvalidPackageNameText(*package));
      return;
    }
    std::string serial;
    if (!SelectedReadySerial(serial)) return;
    // An app and its data go from the device for good: only when the user confirms.
    if (!view_.AskYesNo(UninstallQuestion(DeviceLabel(serial), package.value_or(path)), false)) {
      SetLog("已取消卸载，设备上的应用没有改动。");
      return;
    }
    PendingOperation operation;
    if (package) {
      operation = PendingOperation{MODE_UNINSTALL, UninstallCommand(serial, *package), file, serial};
    } else {
      operation = PendingOperation{MODE_UNINSTALL, InspectCommand(file), file, serial, true};
    }
    const std::string commandLine = CommandLineText(operation.command, options_.codePage);
    Queue(std::move(operation), commandLine, "正在卸载:" + package.value_or(path));
  } catch (const std::exception& error) {
    Message(error.what());
  }
}

void CDropletDlg::OnAssociateClicked() {
  try {
    SetLog(AssociateApkFiles(options_.programPath).line);
  } catch (const std::exception& error) {
    Message(error.what());
  }
}

bool CDropletDlg::ConfirmClose() {
  const std::size_t unfinished = m_operations->Unfinished();
  return unfinished == 0 || view_.AskYesNo(QuitQuestion(unfinished), false);
}

bool CDropletDlg::WaitUntilIdle(std::chrono::milliseconds timeout) {
  return m_operations->WaitUntilIdle(timeout);
}

std::string CDropletDlg::LastPackage() const {
  return m_strPackage->Last();
}

bool CDropletDlg::SelectedReadySerial(std::string& serial) {
  const int item = view_.SelectedDevice();
  if (item < 0 || static_cast<std::size_t>(item) >= m_devices.size()) {
    Message(NoDeviceSelectedText());
    return false;
  }
  const Device device = m_devices[item];  // a copy: the list may change while a message box is open
  if (!device.Ready()) {
    Message(NotReadyText(device.serial, device.state));
    return false;
  }
  serial = device.serial;
  return true;
}

std::string CDropletDlg::DeviceLabel(const std::string& serial) const {
  const Device* device = FindDevice(m_devices, serial);
  return device && !device->label.empty() ? device->label : serial;
}

bool CDropletDlg::Queue(PendingOperation operation, const std::string& commandLine, const std::string& logLine) {
  if (commandLine.size() >= kBufferSize) {
    Message(CommandTooLongText());
    return false;
  }
  // Written only now that the operation is sure to run, and before its worker can show anything.
  if (!logLine.empty()) SetLog(logLine);
  std::memset(m_szCommand, 0, sizeof m_szCommand);
  std::memcpy(m_szCommand, commandLine.data(), commandLine.size());
  m_nMode = operation.mode;
  m_operations->Push(std::move(operation));  // a repeat of the latest unfinished request is dropped
  return true;
}

std::string CDropletDlg::ReadPathBox() {
  return NormalizePathText(view_.GetItemText(IDC_APK_PATH));
}

void CDropletDlg::SetLog(const std::string& text) {
  view_.SetItemText(IDC_LOG, sink_->WithNotice(text));
}

void CDropletDlg::Message(const std::string& text) {
  view_.ShowMessage(text, MessageIcon::None);
}

}  // namespace droplet
