#pragma once
// The main dialog's state and request logic, independent of the window system. The window (Win32
// dialog or Qt window) forwards its messages here and implements IDialogView for it.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_refresh.h"
#include "operations/pending_operation.h"
#include "tools/code_page.h"
#include "ui/dialog_view.h"

namespace droplet {

class DialogSink;
class KnownPackages;
class OperationQueue;

struct DialogOptions {
  CodePage codePage = SystemCodePage();
  // Each start-up query gives up after this long, so that a hung device cannot keep the dialog shut.
  std::chrono::milliseconds deviceListBound{20000};
  std::chrono::milliseconds devicePropertiesBound{10000};
  std::string programPath;  // for the file association
};

class CDropletDlg {
 public:
  CDropletDlg(IDialogView& view, DialogOptions options);
  // Drops the operations that still wait; a running tool ends on its own and its worker no longer
  // reaches the window.
  ~CDropletDlg();
  CDropletDlg(const CDropletDlg&) = delete;
  CDropletDlg& operator=(const CDropletDlg&) = delete;

  // The path handed over on the command line, before OnInitDialog. A path that does not fit the
  // path buffer is refused (reported by OnInitDialog), never cut.
  void SetStartupPath(const std::string& path);

  // Message handlers; the window's thread only.
  void OnInitDialog();
  void OnDropFiles(const std::string& firstPath);
  void OnInstallClicked();
  void OnUninstallClicked();
  void OnAssociateClicked();
  // Whether the window may close now: at once when nothing runs or waits, otherwise only when the
  // user says Yes to the quit question. (A session that ends closes the window without asking.)
  bool ConfirmClose();

  void RefreshDevices();
  bool CheckApkPath(const std::string& path);
  void StartInspect(const std::string& path);

  // Tests and shutdown: waits until no operation runs or waits, at most `timeout`.
  bool WaitUntilIdle(std::chrono::milliseconds timeout);

  // The device list: device k is item k of the device box.
  const DeviceList& Devices() const { return m_devices; }
  // The package name of the last inspection that found one.
  std::string LastPackage() const;

  static constexpr std::size_t kBufferSize = 512;

 private:
  // The selected device; nothing (after telling the user why) when it cannot be used.
  std::optional<Device> SelectedReadyDevice();
  // The device as the device box names it (its serial when it has no label).
  std::string DeviceLabel(const std::string& serial) const;
  // Writes `logLine` (if any) into the log and queues the operation; false (after telling the user,
  // the log unchanged) when its command line does not fit the command buffer.
  bool Queue(PendingOperation operation, const std::string& logLine = {});
  std::string ReadPathBox();
  void SetLog(const std::string& text);
  void Message(const std::string& text);

  IDialogView& view_;
  DialogOptions options_;

  char m_szApkPath[kBufferSize] = {};
  bool startupPathTooLong_ = false;
  RefreshOutcome deviceListOutcome_;
  DeviceList m_devices;
  std::shared_ptr<KnownPackages> m_strPackage;  // guarded: the workers write it
  std::shared_ptr<DialogSink> sink_;            // how the workers reach the window
  std::unique_ptr<OperationQueue> m_operations;  // runs one operation at a time, in request order
};

}  // namespace droplet
